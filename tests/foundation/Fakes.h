// Small pipeline objects for driving filters and adapters in tests.
#pragma once

#include "base/logging/ILogConsumer.h"
#include "base/logging/Log.h"
#include "base/utility/UnknownBase.h"

#include <filterpipeline.h>
#include <oleauto.h>

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace fakes {

// Collects every entry while registered.
class CapturingConsumer : public base::logging::ILogConsumer {
public:
    CapturingConsumer() { base::logging::Log::RegisterConsumer(this); }
    ~CapturingConsumer() { base::logging::Log::UnregisterConsumer(this); }
    void Write(int level, const std::string& text) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        entries.push_back({level, text});
    }
    void Write(int level, const std::wstring& text) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        wideEntries.push_back({level, text});
    }
    bool Contains(const std::string& text) const
    {
        for (const auto& entry : entries)
            if (entry.second.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::pair<int, std::string>> entries;
    std::vector<std::pair<int, std::wstring>> wideEntries;

private:
    std::mutex m_mutex;
};

template <class I>
class Counted : public base::utility::UnknownBase<I> {
public:
    LONG References()
    {
        this->AddRef();
        return LONG(this->Release());
    }
};

class ReadStream : public Counted<IPrintReadStream> {
public:
    explicit ReadStream(std::string data, ULONG chunk = 0xFFFFFFFF) : m_data(std::move(data)), m_chunk(chunk) {}
    HRESULT STDMETHODCALLTYPE Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition) override
    {
        LONGLONG base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? LONGLONG(m_position)
                                                                                    : LONGLONG(m_data.size());
        if (base + move < 0) return E_INVALIDARG;
        m_position = size_t(base + move);
        if (newPosition) *newPosition = m_position;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReadBytes(void* buffer, ULONG requested, ULONG* read, BOOL* endOfFile) override
    {
        size_t left = m_position < m_data.size() ? m_data.size() - m_position : 0;
        size_t count = std::min<size_t>({requested, left, m_chunk});
        m_data.copy(static_cast<char*>(buffer), count, m_position);
        m_position += count;
        if (read) *read = ULONG(count);
        if (endOfFile) *endOfFile = m_position >= m_data.size();
        return S_OK;
    }

private:
    std::string m_data;
    ULONG m_chunk;
    size_t m_position = 0;
};

class WriteStream : public Counted<IPrintWriteStream> {
public:
    HRESULT STDMETHODCALLTYPE WriteBytes(const void* buffer, ULONG size, ULONG* written) override
    {
        ++calls;
        if (failWrites) return E_FAIL;
        data.append(static_cast<const char*>(buffer), size);
        if (written) *written = size;
        return S_OK;
    }
    void STDMETHODCALLTYPE Close() override { closed = true; }
    std::string data;
    int calls = 0;
    bool closed = false;
    bool failWrites = false;
};

class Communicator : public Counted<IInterFilterCommunicator> {
public:
    HRESULT STDMETHODCALLTYPE RequestReader(void** reader) override { return Hand(m_pReader, reader); }
    HRESULT STDMETHODCALLTYPE RequestWriter(void** writer) override { return Hand(m_pWriter, writer); }
    IUnknown* m_pReader = nullptr;
    IUnknown* m_pWriter = nullptr;

private:
    static HRESULT Hand(IUnknown* object, void** out)
    {
        if (!object) return E_FAIL;
        object->AddRef();
        *out = object;
        return S_OK;
    }
};

class PropertyBag : public Counted<IPrintPipelinePropertyBag> {
public:
    ~PropertyBag() override
    {
        for (auto& property : m_properties) VariantClear(&property.second);
    }
    HRESULT STDMETHODCALLTYPE AddProperty(const wchar_t* name, const VARIANT* value) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        VARIANT& slot = m_properties[name];
        return VariantCopy(&slot, value);
    }
    HRESULT STDMETHODCALLTYPE GetProperty(const wchar_t* name, VARIANT* value) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++reads;
        auto found = m_properties.find(name);
        if (found == m_properties.end()) return E_INVALIDARG;
        VariantInit(value);
        return VariantCopy(value, &found->second);
    }
    BOOL STDMETHODCALLTYPE DeleteProperty(const wchar_t* name) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_properties.erase(name) ? TRUE : FALSE;
    }
    void SetHandle(const wchar_t* name, HANDLE handle)
    {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_HANDLE;
        value.byref = handle;
        AddProperty(name, &value);
    }
    void SetText(const wchar_t* name, const wchar_t* text)
    {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_BSTR;
        value.bstrVal = SysAllocString(text);
        AddProperty(name, &value);
        VariantClear(&value);
    }
    void SetObject(const wchar_t* name, IUnknown* object)
    {
        VARIANT value;
        VariantInit(&value);
        value.vt = VT_UNKNOWN;
        value.punkVal = object;
        AddProperty(name, &value);
    }
    int reads = 0;

private:
    std::mutex m_mutex;
    std::map<std::wstring, VARIANT> m_properties;
};

class ManagerControl : public Counted<IPrintPipelineManagerControl> {
public:
    HRESULT STDMETHODCALLTYPE RequestShutdown(HRESULT reason, IImgErrorInfo*) override
    {
        shutdownReasons.push_back(reason);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FilterFinished() override
    {
        ++finished;
        return S_OK;
    }
    std::vector<HRESULT> shutdownReasons;
    std::atomic<int> finished{0};
};

}  // namespace fakes
