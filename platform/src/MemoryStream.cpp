// CreateStreamOnHGlobal: a growable memory IStream with its own reference count.
#include <objbase.h>
#include <platform/ComObject.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace {

class MemoryStream : public platform::ComObject<IStream, ISequentialStream> {
public:
    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        size_t available = m_position < m_data.size() ? m_data.size() - m_position : 0;
        size_t count = std::min<size_t>(cb, available);
        if (count) std::memcpy(pv, m_data.data() + m_position, count);
        m_position += count;
        if (pcbRead) *pcbRead = ULONG(count);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override
    {
        if (!pv && cb) return STG_E_INVALIDPOINTER;
        if (m_position + cb > m_data.size()) m_data.resize(m_position + cb);
        if (cb) std::memcpy(m_data.data() + m_position, pv, cb);
        m_position += cb;
        if (pcbWritten) *pcbWritten = cb;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        LONGLONG base;
        switch (origin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = LONGLONG(m_position); break;
        case STREAM_SEEK_END: base = LONGLONG(m_data.size()); break;
        default: return STG_E_INVALIDFUNCTION;
        }
        LONGLONG target = base + move.QuadPart;
        if (target < 0) return STG_E_INVALIDFUNCTION;
        m_position = size_t(target);
        if (newPosition) newPosition->QuadPart = ULONGLONG(target);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER newSize) override
    {
        m_data.resize(size_t(newSize.QuadPart));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream* target, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                     ULARGE_INTEGER* pcbWritten) override
    {
        if (!target) return STG_E_INVALIDPOINTER;
        size_t available = m_position < m_data.size() ? m_data.size() - m_position : 0;
        size_t count = size_t(std::min<ULONGLONG>(cb.QuadPart, available));
        ULONG written = 0;
        HRESULT hr = target->Write(m_data.data() + m_position, ULONG(count), &written);
        m_position += count;
        if (pcbRead) pcbRead->QuadPart = count;
        if (pcbWritten) pcbWritten->QuadPart = written;
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override
    {
        return STG_E_INVALIDFUNCTION;
    }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* statstg, DWORD) override
    {
        if (!statstg) return STG_E_INVALIDPOINTER;
        std::memset(statstg, 0, sizeof *statstg);
        statstg->type = STGTY_STREAM;
        statstg->cbSize.QuadPart = m_data.size();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream** clone) override
    {
        if (!clone) return STG_E_INVALIDPOINTER;
        MemoryStream* copy = new (std::nothrow) MemoryStream;
        if (!copy) return E_OUTOFMEMORY;
        copy->m_data = m_data;
        copy->m_position = m_position;
        *clone = copy;
        return S_OK;
    }

private:
    std::vector<unsigned char> m_data;
    size_t m_position = 0;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL global, BOOL, IStream** stream)
{
    if (!stream) return E_INVALIDARG;
    *stream = nullptr;
    if (global) return E_INVALIDARG;
    MemoryStream* created = new (std::nothrow) MemoryStream;
    if (!created) return E_OUTOFMEMORY;
    *stream = created;
    return S_OK;
}
