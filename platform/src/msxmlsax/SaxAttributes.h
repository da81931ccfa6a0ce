// The attribute list of one start tag as the reader hands it to
// ISAXContentHandler::startElement; valid only during that call.
#pragma once

#include <msxml6sax.h>

#include <string>
#include <vector>

namespace platform {
namespace msxmlsax {

// The reader refills one object per start tag: Clear, then Add in the order the attributes are to
// be numbered. A handler that needs the values after the call must copy them, as AddRef does not
// extend the object's life.
class SaxAttributes : public ISAXAttributes {
public:
    // Ends the life of the strings, and with them of pointers handed out earlier.
    void Clear() { m_entries.clear(); }
    void Add(const std::wstring& uri, const std::wstring& localName, const std::wstring& qname,
             const std::wstring& value);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    // Owned by the parse; the count is not tracked.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // An index runs from 0 to this length minus 1; outside it the getters return E_INVALIDARG.
    HRESULT STDMETHODCALLTYPE getLength(int* pnLength) override;
    HRESULT STDMETHODCALLTYPE getURI(int nIndex, const wchar_t** ppwchUri, int* pcchUri) override;
    HRESULT STDMETHODCALLTYPE getLocalName(int nIndex, const wchar_t** ppwchLocalName, int* pcchLocalName) override;
    HRESULT STDMETHODCALLTYPE getQName(int nIndex, const wchar_t** ppwchQName, int* pcchQName) override;
    HRESULT STDMETHODCALLTYPE getName(int nIndex, const wchar_t** ppwchUri, int* pcchUri,
                                      const wchar_t** ppwchLocalName, int* pcchLocalName, const wchar_t** ppwchQName,
                                      int* pcchQName) override;
    // An input length below zero means null-terminated text, here and in the other lookups by
    // name.
    HRESULT STDMETHODCALLTYPE getIndexFromName(const wchar_t* pwchUri, int cchUri, const wchar_t* pwchLocalName,
                                               int cchLocalName, int* pnIndex) override;
    HRESULT STDMETHODCALLTYPE getIndexFromQName(const wchar_t* pwchQName, int cchQName, int* pnIndex) override;
    HRESULT STDMETHODCALLTYPE getType(int nIndex, const wchar_t** ppwchType, int* pcchType) override;
    HRESULT STDMETHODCALLTYPE getTypeFromName(const wchar_t* pwchUri, int cchUri, const wchar_t* pwchLocalName,
                                              int cchLocalName, const wchar_t** ppwchType, int* pcchType) override;
    HRESULT STDMETHODCALLTYPE getTypeFromQName(const wchar_t* pwchQName, int cchQName, const wchar_t** ppwchType,
                                               int* pcchType) override;
    HRESULT STDMETHODCALLTYPE getValue(int nIndex, const wchar_t** ppwchValue, int* pcchValue) override;
    HRESULT STDMETHODCALLTYPE getValueFromName(const wchar_t* pwchUri, int cchUri, const wchar_t* pwchLocalName,
                                               int cchLocalName, const wchar_t** ppwchValue,
                                               int* pcchValue) override;
    HRESULT STDMETHODCALLTYPE getValueFromQName(const wchar_t* pwchQName, int cchQName, const wchar_t** ppwchValue,
                                                int* pcchValue) override;

private:
    // For xmlns:p="u" the reader stores an empty uri, localName p, qname xmlns:p and value u; for
    // p:x="1" under it, u, x, p:x and 1.
    struct Entry {
        std::wstring uri;
        std::wstring localName;
        std::wstring qname;
        std::wstring value;
    };

    // The returned pointer is good until the next Clear or Add.
    const Entry* At(int index) const;
    // text must outlive the call, since a pointer into it is handed out; do not pass a temporary.
    static HRESULT Hand(const std::wstring& text, const wchar_t** out, int* length);

    std::vector<Entry> m_entries;
};

}  // namespace msxmlsax
}  // namespace platform
