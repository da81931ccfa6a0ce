/*
 * Stores the attributes of a start tag as strings and answers the ISAXAttributes queries from
 * them. Lookups by index go through At, which turns a bad index into null, and results go out
 * through Hand as a pointer and a length. Queries by name first find the index by linear search
 * and then reuse the query by index. Pointers to names and values lead into the stored entries, so
 * they are good until the list is changed.
 */
#include "SaxAttributes.h"

namespace platform {
namespace msxmlsax {

namespace {

const std::wstring CdataType = L"CDATA";

std::wstring Text(const wchar_t* text, int length)
{
    if (!text) return std::wstring();
    // A negative length means the text ends at its null character.
    return length < 0 ? std::wstring(text) : std::wstring(text, size_t(length));
}

}  // namespace

void SaxAttributes::Add(const std::wstring& uri, const std::wstring& localName, const std::wstring& qname,
                        const std::wstring& value)
{
    // Growing the vector may move the entries, so pointers handed out earlier must not be used
    // after an Add.
    m_entries.push_back(Entry{uri, localName, qname, value});
}

HRESULT SaxAttributes::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    if (riid == __uuidof(IUnknown) || riid == __uuidof(ISAXAttributes)) {
        *ppv = static_cast<ISAXAttributes*>(this);
        // No AddRef here: the object is not counted and lives as long as its owner keeps it.
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

const SaxAttributes::Entry* SaxAttributes::At(int index) const
{
    // Valid indexes run from 0 to size - 1; an empty list has none.
    return index >= 0 && size_t(index) < m_entries.size() ? &m_entries[size_t(index)] : nullptr;
}

HRESULT SaxAttributes::Hand(const std::wstring& text, const wchar_t** out, int* length)
{
    // Nothing is written unless both pointers are given. The text stays owned by the entry, and
    // the length is in wchar_t units without the ending null.
    if (!out || !length) return E_POINTER;
    *out = text.c_str();
    *length = int(text.size());
    return S_OK;
}

HRESULT SaxAttributes::getLength(int* pnLength)
{
    if (!pnLength) return E_POINTER;
    *pnLength = int(m_entries.size());
    return S_OK;
}

HRESULT SaxAttributes::getURI(int nIndex, const wchar_t** ppwchUri, int* pcchUri)
{
    const Entry* entry = At(nIndex);
    return entry ? Hand(entry->uri, ppwchUri, pcchUri) : E_INVALIDARG;
}

HRESULT SaxAttributes::getLocalName(int nIndex, const wchar_t** ppwchLocalName, int* pcchLocalName)
{
    const Entry* entry = At(nIndex);
    return entry ? Hand(entry->localName, ppwchLocalName, pcchLocalName) : E_INVALIDARG;
}

HRESULT SaxAttributes::getQName(int nIndex, const wchar_t** ppwchQName, int* pcchQName)
{
    const Entry* entry = At(nIndex);
    return entry ? Hand(entry->qname, ppwchQName, pcchQName) : E_INVALIDARG;
}

HRESULT SaxAttributes::getName(int nIndex, const wchar_t** ppwchUri, int* pcchUri, const wchar_t** ppwchLocalName,
                               int* pcchLocalName, const wchar_t** ppwchQName, int* pcchQName)
{
    const Entry* entry = At(nIndex);
    if (!entry) return E_INVALIDARG;
    // Checked together up front, so that a missing pointer does not leave some of the results
    // filled in.
    if (!ppwchUri || !pcchUri || !ppwchLocalName || !pcchLocalName || !ppwchQName || !pcchQName) return E_POINTER;
    Hand(entry->uri, ppwchUri, pcchUri);
    Hand(entry->localName, ppwchLocalName, pcchLocalName);
    return Hand(entry->qname, ppwchQName, pcchQName);
}

HRESULT SaxAttributes::getIndexFromName(const wchar_t* pwchUri, int cchUri, const wchar_t* pwchLocalName,
                                        int cchLocalName, int* pnIndex)
{
    if (!pnIndex || !pwchLocalName) return E_POINTER;
    // A null URI becomes an empty string and so finds attributes without a namespace.
    std::wstring uri = Text(pwchUri, cchUri), local = Text(pwchLocalName, cchLocalName);
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].uri == uri && m_entries[i].localName == local) {
            *pnIndex = int(i);
            return S_OK;
        }
    *pnIndex = -1;
    // Index -1 marks the miss for callers that look at it instead of the result.
    return E_INVALIDARG;
}

HRESULT SaxAttributes::getIndexFromQName(const wchar_t* pwchQName, int cchQName, int* pnIndex)
{
    if (!pnIndex || !pwchQName) return E_POINTER;
    std::wstring qname = Text(pwchQName, cchQName);
    // Compares the name with its prefix as text: p:x and q:x differ even when both prefixes have
    // the same URI.
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].qname == qname) {
            *pnIndex = int(i);
            return S_OK;
        }
    *pnIndex = -1;
    return E_INVALIDARG;
}

HRESULT SaxAttributes::getType(int nIndex, const wchar_t** ppwchType, int* pcchType)
{
    // Every attribute present is reported as CDATA, the type SAX gives to one that no DTD
    // declares.
    return At(nIndex) ? Hand(CdataType, ppwchType, pcchType) : E_INVALIDARG;
}

HRESULT SaxAttributes::getTypeFromName(const wchar_t* pwchUri, int cchUri, const wchar_t* pwchLocalName,
                                       int cchLocalName, const wchar_t** ppwchType, int* pcchType)
{
    int index = -1;
    HRESULT hr = getIndexFromName(pwchUri, cchUri, pwchLocalName, cchLocalName, &index);
    // A miss returns E_INVALIDARG before the output pointers are touched.
    return FAILED(hr) ? hr : getType(index, ppwchType, pcchType);
}

HRESULT SaxAttributes::getTypeFromQName(const wchar_t* pwchQName, int cchQName, const wchar_t** ppwchType,
                                        int* pcchType)
{
    int index = -1;
    HRESULT hr = getIndexFromQName(pwchQName, cchQName, &index);
    return FAILED(hr) ? hr : getType(index, ppwchType, pcchType);
}

HRESULT SaxAttributes::getValue(int nIndex, const wchar_t** ppwchValue, int* pcchValue)
{
    const Entry* entry = At(nIndex);
    return entry ? Hand(entry->value, ppwchValue, pcchValue) : E_INVALIDARG;
}

HRESULT SaxAttributes::getValueFromName(const wchar_t* pwchUri, int cchUri, const wchar_t* pwchLocalName,
                                        int cchLocalName, const wchar_t** ppwchValue, int* pcchValue)
{
    int index = -1;
    HRESULT hr = getIndexFromName(pwchUri, cchUri, pwchLocalName, cchLocalName, &index);
    return FAILED(hr) ? hr : getValue(index, ppwchValue, pcchValue);
}

HRESULT SaxAttributes::getValueFromQName(const wchar_t* pwchQName, int cchQName, const wchar_t** ppwchValue,
                                         int* pcchValue)
{
    int index = -1;
    HRESULT hr = getIndexFromQName(pwchQName, cchQName, &index);
    return FAILED(hr) ? hr : getValue(index, ppwchValue, pcchValue);
}

}  // namespace msxmlsax
}  // namespace platform
