/*
 * Keeps named VARIANT values for a job behind one mutex. The map owns its values: they are copied
 * in and out, and since VARIANT has no destructor, replacing, deleting and destroying each call
 * VariantClear.
 */
#include "host/pipeline/PropertyBag.h"

#include "host/parts/ComObject.h"

#include <map>
#include <mutex>
#include <string>

namespace host {
namespace pipeline {
namespace {

class PropertyBag : public parts::ComObject<IPrintPipelinePropertyBag> {
public:
    HRESULT STDMETHODCALLTYPE AddProperty(const wchar_t* name, const VARIANT* value) override
    {
        if (!name || !value) return E_POINTER;
        VARIANT copy;
        VariantInit(&copy);
        // Copied before the lock and the lookup, so a failed copy leaves the old property
        // untouched.
        HRESULT hr = VariantCopy(&copy, value);
        if (FAILED(hr)) return hr;
        std::lock_guard<std::mutex> lock(m_mutex);
        // A new name gets a zeroed VARIANT, which is VT_EMPTY, so clearing it is harmless.
        VARIANT& slot = m_values[name];
        VariantClear(&slot);
        // This plain assignment hands the copy's resources to the map; clearing copy afterwards
        // would free what the slot holds.
        slot = copy;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetProperty(const wchar_t* name, VARIANT* value) override
    {
        if (!name || !value) return E_POINTER;
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_values.find(name);
        if (found == m_values.end()) return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        // VariantCopy clears the destination first, so the caller must pass an initialized
        // VARIANT.
        return VariantCopy(value, &found->second);
    }
    BOOL STDMETHODCALLTYPE DeleteProperty(const wchar_t* name) override
    {
        if (!name) return FALSE;
        std::lock_guard<std::mutex> lock(m_mutex);
        auto found = m_values.find(name);
        if (found == m_values.end()) return FALSE;
        VariantClear(&found->second);
        m_values.erase(found);
        return TRUE;
    }

protected:
    ~PropertyBag() override
    {
        for (auto& entry : m_values) VariantClear(&entry.second);
    }
    void* Lookup(REFIID riid) override
    {
        return riid == IID_IPrintPipelinePropertyBag ? static_cast<IPrintPipelinePropertyBag*>(this) : nullptr;
    }

private:
    std::mutex m_mutex;
    std::map<std::wstring, VARIANT> m_values;
};

}  // namespace

IPrintPipelinePropertyBag* CreatePropertyBag()
{
    return parts::NewObject<PropertyBag>();
}

}  // namespace pipeline
}  // namespace host
