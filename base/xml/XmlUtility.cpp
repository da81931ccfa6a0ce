/*
 * Creates MSXML 6 documents, fills them from text or from a file and saves them to a string. Both
 * loaders pass their DOM call to LoadWith, which gets an empty document from CreateDocument and
 * gives it to the caller only after a successful load. COM must be initialised on the calling
 * thread.
 */
#include "base/xml/XmlUtility.h"

#include "base/exception/ErrorText.h"
#include "base/exception/HresultError.h"
#include "base/io/StlWriteStreamBase.h"

#include <atlbase.h>

#include <sstream>
#include <stdexcept>

namespace base {
namespace xml {
namespace XmlUtility {

namespace {

// Runs one load call on a new document and hands it out only when it loaded.
template <class LoadCall>
void LoadWith(LoadCall load, IXMLDOMDocument2** ppDocument)
{
    if (!ppDocument) BASE_THROW_HR(E_POINTER);
    *ppDocument = nullptr;
    CComPtr<IXMLDOMDocument2> document;
    CreateDocument(&document);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    BASE_THROW_IF_FAILED(load(document.p, &loaded));
    // Text that is not well-formed is reported through this flag with a success code, so the
    // HRESULT check above does not catch it.
    if (loaded != VARIANT_TRUE) BASE_THROW_HR(E_FAIL);
    *ppDocument = document.Detach();
}

}  // namespace

void CreateDocument(IXMLDOMDocument2** ppDocument)
{
    if (!ppDocument) BASE_THROW_HR(E_POINTER);
    *ppDocument = nullptr;
    platform::RegisterMsxmlClasses();
    CComPtr<IXMLDOMDocument2> document;
    BASE_THROW_IF_FAILED(CoCreateInstance(CLSID_DOMDocument60, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument2,
                                          reinterpret_cast<void**>(&document)));
    // With async off, load returns only after parsing has ended, so the flag that LoadWith tests
    // is final.
    BASE_THROW_IF_FAILED(document->put_async(VARIANT_FALSE));
    *ppDocument = document.Detach();
}

void LoadXml(const wchar_t* text, IXMLDOMDocument2** ppDocument)
{
    CComBSTR xml(text ? text : L"");
    LoadWith([&](IXMLDOMDocument2* document, VARIANT_BOOL* loaded) { return document->loadXML(xml, loaded); },
             ppDocument);
}

void LoadFile(const std::wstring& path, IXMLDOMDocument2** ppDocument)
{
    CComBSTR file(path.c_str());
    LoadWith(
        [&](IXMLDOMDocument2* document, VARIANT_BOOL* loaded) {
            // The VARIANT only borrows the BSTR. CComBSTR frees it, so a VariantClear here would
            // free it twice.
            VARIANT source;
            VariantInit(&source);
            source.vt = VT_BSTR;
            source.bstrVal = file;
            return document->load(source, loaded);
        },
        ppDocument);
}

std::string SaveToString(IXMLDOMDocument2* pDom)
{
    if (!pDom) BASE_THROW(std::invalid_argument, "pDom is null.");
    std::ostringstream text;
    CComPtr<IStream> stream;
    // Attach takes over the new object's reference without adding one. The stream is declared
    // after the text it writes to and is therefore released before it.
    stream.Attach(new io::StlWriteStreamBase<char>(&text));
    VARIANT destination;
    VariantInit(&destination);
    destination.vt = VT_UNKNOWN;
    destination.punkVal = stream.p;
    pDom->save(destination);
    return text.str();
}

}  // namespace XmlUtility
}  // namespace xml
}  // namespace base
