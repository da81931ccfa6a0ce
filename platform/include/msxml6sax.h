// The MSXML 6 SAX2 subset the driver uses, as abstract COM interfaces with the
// MSXML names and signatures (strings are pointer + character count, not
// NUL-terminated). The reader comes from CoCreateInstance(CLSID_SAXXMLReader60)
// and is backed by libxml2's SAX2 parser, run safely: no DTD is loaded, an
// internal or external DTD subset and any entity declaration make the parse
// fail, no network access, and the input is bounded by MaxSaxDocumentSize.
// The interfaces derive from IUnknown directly (no IDispatch).
#pragma once

#include <msxml6.h>

struct ISAXLocator;
struct ISAXAttributes;
struct ISAXContentHandler;
struct ISAXEntityResolver;
struct ISAXDTDHandler;
struct ISAXErrorHandler;
struct ISAXXMLReader;

struct ISAXLocator : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE getColumnNumber(int* pnColumn) = 0;
    virtual HRESULT STDMETHODCALLTYPE getLineNumber(int* pnLine) = 0;
    virtual HRESULT STDMETHODCALLTYPE getPublicId(const wchar_t** ppwchPublicId) = 0;
    virtual HRESULT STDMETHODCALLTYPE getSystemId(const wchar_t** ppwchSystemId) = 0;

protected:
    ~ISAXLocator() = default;
};
PLATFORM_INTERFACE_ID(ISAXLocator, "9b7e472a-0de4-4640-bff3-84d38a051c31");

// The attributes of one start tag, valid only during startElement. Strings
// returned stay owned by the reader.
struct ISAXAttributes : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE getLength(int* pnLength) = 0;
    virtual HRESULT STDMETHODCALLTYPE getURI(int nIndex, const wchar_t** ppwchUri, int* pcchUri) = 0;
    virtual HRESULT STDMETHODCALLTYPE getLocalName(int nIndex, const wchar_t** ppwchLocalName,
                                                   int* pcchLocalName) = 0;
    virtual HRESULT STDMETHODCALLTYPE getQName(int nIndex, const wchar_t** ppwchQName, int* pcchQName) = 0;
    virtual HRESULT STDMETHODCALLTYPE getName(int nIndex, const wchar_t** ppwchUri, int* pcchUri,
                                              const wchar_t** ppwchLocalName, int* pcchLocalName,
                                              const wchar_t** ppwchQName, int* pcchQName) = 0;
    virtual HRESULT STDMETHODCALLTYPE getIndexFromName(const wchar_t* pwchUri, int cchUri,
                                                       const wchar_t* pwchLocalName, int cchLocalName,
                                                       int* pnIndex) = 0;
    virtual HRESULT STDMETHODCALLTYPE getIndexFromQName(const wchar_t* pwchQName, int cchQName, int* pnIndex) = 0;
    virtual HRESULT STDMETHODCALLTYPE getType(int nIndex, const wchar_t** ppwchType, int* pcchType) = 0;
    virtual HRESULT STDMETHODCALLTYPE getTypeFromName(const wchar_t* pwchUri, int cchUri,
                                                      const wchar_t* pwchLocalName, int cchLocalName,
                                                      const wchar_t** ppwchType, int* pcchType) = 0;
    virtual HRESULT STDMETHODCALLTYPE getTypeFromQName(const wchar_t* pwchQName, int cchQName,
                                                       const wchar_t** ppwchType, int* pcchType) = 0;
    virtual HRESULT STDMETHODCALLTYPE getValue(int nIndex, const wchar_t** ppwchValue, int* pcchValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE getValueFromName(const wchar_t* pwchUri, int cchUri,
                                                       const wchar_t* pwchLocalName, int cchLocalName,
                                                       const wchar_t** ppwchValue, int* pcchValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE getValueFromQName(const wchar_t* pwchQName, int cchQName,
                                                        const wchar_t** ppwchValue, int* pcchValue) = 0;

protected:
    ~ISAXAttributes() = default;
};
PLATFORM_INTERFACE_ID(ISAXAttributes, "f078abe1-45d2-4832-91ea-4466ce2f25c9");

// A failing result from any event ends the parse; parse returns that result.
struct ISAXContentHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE putDocumentLocator(ISAXLocator* pLocator) = 0;
    virtual HRESULT STDMETHODCALLTYPE startDocument() = 0;
    virtual HRESULT STDMETHODCALLTYPE endDocument() = 0;
    virtual HRESULT STDMETHODCALLTYPE startPrefixMapping(const wchar_t* pwchPrefix, int cchPrefix,
                                                         const wchar_t* pwchUri, int cchUri) = 0;
    virtual HRESULT STDMETHODCALLTYPE endPrefixMapping(const wchar_t* pwchPrefix, int cchPrefix) = 0;
    virtual HRESULT STDMETHODCALLTYPE startElement(const wchar_t* pwchNamespaceUri, int cchNamespaceUri,
                                                   const wchar_t* pwchLocalName, int cchLocalName,
                                                   const wchar_t* pwchQName, int cchQName,
                                                   ISAXAttributes* pAttributes) = 0;
    virtual HRESULT STDMETHODCALLTYPE endElement(const wchar_t* pwchNamespaceUri, int cchNamespaceUri,
                                                 const wchar_t* pwchLocalName, int cchLocalName,
                                                 const wchar_t* pwchQName, int cchQName) = 0;
    virtual HRESULT STDMETHODCALLTYPE characters(const wchar_t* pwchChars, int cchChars) = 0;
    virtual HRESULT STDMETHODCALLTYPE ignorableWhitespace(const wchar_t* pwchChars, int cchChars) = 0;
    virtual HRESULT STDMETHODCALLTYPE processingInstruction(const wchar_t* pwchTarget, int cchTarget,
                                                            const wchar_t* pwchData, int cchData) = 0;
    virtual HRESULT STDMETHODCALLTYPE skippedEntity(const wchar_t* pwchName, int cchName) = 0;

protected:
    ~ISAXContentHandler() = default;
};
PLATFORM_INTERFACE_ID(ISAXContentHandler, "1545cdfa-9e4e-4497-a8a4-2bf7d0112c44");
#define IID_ISAXContentHandler __uuidof(ISAXContentHandler)

// Kept for the interface's shape; the reader never resolves an entity.
struct ISAXEntityResolver : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE resolveEntity(const wchar_t* pwchPublicId, const wchar_t* pwchSystemId,
                                                    VARIANT* pvarInput) = 0;

protected:
    ~ISAXEntityResolver() = default;
};
PLATFORM_INTERFACE_ID(ISAXEntityResolver, "99bca7bd-e8c4-4d5f-a0cf-6d907901ff07");

// Kept for the interface's shape; DTDs are refused, so it is never called.
struct ISAXDTDHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE notationDecl(const wchar_t* pwchName, int cchName, const wchar_t* pwchPublicId,
                                                   int cchPublicId, const wchar_t* pwchSystemId,
                                                   int cchSystemId) = 0;
    virtual HRESULT STDMETHODCALLTYPE unparsedEntityDecl(const wchar_t* pwchName, int cchName,
                                                         const wchar_t* pwchPublicId, int cchPublicId,
                                                         const wchar_t* pwchSystemId, int cchSystemId,
                                                         const wchar_t* pwchNotationName, int cchNotationName) = 0;

protected:
    ~ISAXDTDHandler() = default;
};
PLATFORM_INTERFACE_ID(ISAXDTDHandler, "e15c1baf-afb3-4d60-8c36-19a8c45defed");

// fatalError is called once for a malformed or refused document, before parse
// returns its failure.
struct ISAXErrorHandler : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE error(ISAXLocator* pLocator, const wchar_t* pwchErrorMessage,
                                           HRESULT hrErrorCode) = 0;
    virtual HRESULT STDMETHODCALLTYPE fatalError(ISAXLocator* pLocator, const wchar_t* pwchErrorMessage,
                                                HRESULT hrErrorCode) = 0;
    virtual HRESULT STDMETHODCALLTYPE ignorableWarning(ISAXLocator* pLocator, const wchar_t* pwchErrorMessage,
                                                      HRESULT hrErrorCode) = 0;

protected:
    ~ISAXErrorHandler() = default;
};
PLATFORM_INTERFACE_ID(ISAXErrorHandler, "a60511c4-ccf5-479e-98a3-dc8dc545b7d0");

// The reader. parse takes a VARIANT holding VT_UNKNOWN (an object answering
// IStream or ISequentialStream, read to its end) or VT_BSTR (the document text
// itself); other kinds answer E_INVALIDARG. A document that is not well-formed
// or that is refused fails with E_FAIL (after ISAXErrorHandler::fatalError);
// a failing handler event ends the parse with that event's result, and an
// exception thrown by a handler stops the parse and leaves parse (as it does
// through the Windows reader) once the parser is cleaned up. parseURL
// is not supported (E_NOTIMPL): the reader never opens files or the network.
// Features: "http://xml.org/sax/features/namespaces" (always true),
// "http://xml.org/sax/features/namespace-prefixes" (default true: the xmlns
// declarations of an element are reported among its attributes, ahead of the
// others; false leaves them out), "prohibit-dtd" (always true) and
// "http://xml.org/sax/features/external-general-entities" and
// "http://xml.org/sax/features/external-parameter-entities" (always false);
// putting another value answers E_FAIL, other names E_INVALIDARG. No property
// is supported (E_INVALIDARG).
struct ISAXXMLReader : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE getFeature(const wchar_t* pwchName, VARIANT_BOOL* pvfValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE putFeature(const wchar_t* pwchName, VARIANT_BOOL vfValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE getProperty(const wchar_t* pwchName, VARIANT* pvarValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE putProperty(const wchar_t* pwchName, VARIANT varValue) = 0;
    virtual HRESULT STDMETHODCALLTYPE getEntityResolver(ISAXEntityResolver** ppResolver) = 0;
    virtual HRESULT STDMETHODCALLTYPE putEntityResolver(ISAXEntityResolver* pResolver) = 0;
    virtual HRESULT STDMETHODCALLTYPE getContentHandler(ISAXContentHandler** ppHandler) = 0;
    virtual HRESULT STDMETHODCALLTYPE putContentHandler(ISAXContentHandler* pHandler) = 0;
    virtual HRESULT STDMETHODCALLTYPE getDTDHandler(ISAXDTDHandler** ppHandler) = 0;
    virtual HRESULT STDMETHODCALLTYPE putDTDHandler(ISAXDTDHandler* pHandler) = 0;
    virtual HRESULT STDMETHODCALLTYPE getErrorHandler(ISAXErrorHandler** ppHandler) = 0;
    virtual HRESULT STDMETHODCALLTYPE putErrorHandler(ISAXErrorHandler* pHandler) = 0;
    virtual HRESULT STDMETHODCALLTYPE getBaseURL(const wchar_t** ppwchBaseUrl) = 0;
    virtual HRESULT STDMETHODCALLTYPE putBaseURL(const wchar_t* pwchBaseUrl) = 0;
    virtual HRESULT STDMETHODCALLTYPE getSecureBaseURL(const wchar_t** ppwchSecureBaseUrl) = 0;
    virtual HRESULT STDMETHODCALLTYPE putSecureBaseURL(const wchar_t* pwchSecureBaseUrl) = 0;
    virtual HRESULT STDMETHODCALLTYPE parse(VARIANT varInput) = 0;
    virtual HRESULT STDMETHODCALLTYPE parseURL(const wchar_t* pwchUrl) = 0;

protected:
    ~ISAXXMLReader() = default;
};
PLATFORM_INTERFACE_ID(ISAXXMLReader, "a4f96ed0-f829-476e-81c0-cdc7bd2a0802");
#define IID_ISAXXMLReader __uuidof(ISAXXMLReader)

// SAXXMLReader60.
static constexpr CLSID CLSID_SAXXMLReader60 = ::platform::GuidFromString("88d96a0c-f192-11d4-a65f-0040963251e5");

namespace platform {
// Largest document parse accepts, in bytes; a longer input fails the parse.
constexpr size_t MaxSaxDocumentSize = 64 * 1024 * 1024;
// Registers SAXXMLReader60 with CoCreateInstance; idempotent. The class is
// also registered when the platform library is loaded.
void RegisterMsxmlSaxClasses();
}  // namespace platform
