// SAXXMLReader60 over libxml2's SAX2 push parser. The document is streamed in
// chunks; nothing is loaded from outside it: a DOCTYPE or an entity
// declaration stops the parse as a refused document, only the five predefined
// entities exist, and the network is never used.
#include <msxml6sax.h>
#include <platform/ComObject.h>
#include <platform/Utf8.h>

#include "SaxAttributes.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <exception>
#include <mutex>
#include <string>
#include <vector>

namespace platform {
namespace msxmlsax {

namespace {

const wchar_t* const FeatureNamespaces = L"http://xml.org/sax/features/namespaces";
const wchar_t* const FeatureNamespacePrefixes = L"http://xml.org/sax/features/namespace-prefixes";
const wchar_t* const FeatureProhibitDtd = L"prohibit-dtd";
const wchar_t* const FeatureExternalGeneral = L"http://xml.org/sax/features/external-general-entities";
const wchar_t* const FeatureExternalParameter = L"http://xml.org/sax/features/external-parameter-entities";

// With full reads, a stream of 150,000 bytes comes as 65,536, 65,536 and 18,928 bytes, followed by
// an empty read that ends it.
constexpr ULONG ChunkSize = 64 * 1024;

std::wstring Wide(const xmlChar* text)
{
    // libxml2 passes null for a missing prefix, URI or instruction data; it becomes an empty
    // string here.
    return text ? Utf8ToWide(reinterpret_cast<const char*>(text)) : std::wstring();
}

std::wstring Wide(const xmlChar* text, int length)
{
    if (!text || length <= 0) return std::wstring();
    // The text from the parser is not null-terminated at length, so it is copied into a string of
    // exactly that size first.
    return Utf8ToWide(std::string(reinterpret_cast<const char*>(text), size_t(length)));
}

std::wstring QualifiedName(const std::wstring& prefix, const std::wstring& local)
{
    return prefix.empty() ? local : prefix + L":" + local;
}

// The position of the parser, for the handlers' locator.
class Locator : public ISAXLocator {
public:
    void Attach(xmlParserCtxtPtr parser) { m_pParser = parser; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!ppv) return E_POINTER;
        if (riid == __uuidof(IUnknown) || riid == __uuidof(ISAXLocator)) {
            *ppv = static_cast<ISAXLocator*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the parse's stack; valid only during the parse.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // Reads the position the parser has reached at the time of the call; before Attach it is 0.
    HRESULT STDMETHODCALLTYPE getColumnNumber(int* pnColumn) override
    {
        if (!pnColumn) return E_POINTER;
        *pnColumn = m_pParser ? xmlSAX2GetColumnNumber(m_pParser) : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE getLineNumber(int* pnLine) override
    {
        if (!pnLine) return E_POINTER;
        *pnLine = m_pParser ? xmlSAX2GetLineNumber(m_pParser) : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE getPublicId(const wchar_t** ppwchPublicId) override
    {
        if (!ppwchPublicId) return E_POINTER;
        *ppwchPublicId = L"";
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE getSystemId(const wchar_t** ppwchSystemId) override
    {
        if (!ppwchSystemId) return E_POINTER;
        *ppwchSystemId = L"";
        return S_OK;
    }

private:
    xmlParserCtxtPtr m_pParser = nullptr;
};

// One parse: the handlers, the outcome and the open prefix mappings.
struct ParseState {
    // Borrowed; ParseSource holds the references that keep both handlers alive during the parse.
    ISAXContentHandler* content = nullptr;
    ISAXErrorHandler* errors = nullptr;
    // Controls whether xmlns attributes join the attribute list; startPrefixMapping is sent either
    // way.
    bool reportNamespaceDeclarations = true;
    xmlParserCtxtPtr parser = nullptr;
    // The first failing result from the content handler; parse returns it unchanged.
    HRESULT handlerResult = S_OK;
    std::exception_ptr thrown;  // by a handler; leaves parse after clean-up
    bool refused = false;
    std::wstring refusal;
    // OnStartElement adds an entry for each element, even an empty one, so that OnEndElement can
    // take off the matching one.
    std::vector<std::vector<std::wstring>> prefixes;  // per open element
    Locator locator;
    SaxAttributes attributes;

    // Records a failing handler result and stops the parser.
    void Check(HRESULT hr)
    {
        // Keeps the first failure. Success codes such as S_FALSE do not stop the parse.
        if (FAILED(hr) && SUCCEEDED(handlerResult)) {
            handlerResult = hr;
            xmlStopParser(parser);
        }
    }
    // Tested between calls to the content handler, since the parser may still deliver events after
    // it was told to stop.
    bool Running() const { return SUCCEEDED(handlerResult) && !refused && !thrown; }
    // Runs one event; an exception a handler throws must not cross the
    // parser, so it is kept and the parser stopped.
    template <class F>
    void Run(F&& event)
    {
        // Without a content handler the events are dropped, but the document is still parsed and
        // its errors reported.
        if (!Running() || !content) return;
        try {
            event();
        } catch (...) {
            thrown = std::current_exception();
            xmlStopParser(parser);
        }
    }
    void Refuse(const wchar_t* reason)
    {
        if (refused) return;
        refused = true;
        refusal = reason;
        xmlStopParser(parser);
    }
};

ParseState* StateOf(void* context)
{
    // The context is the parser itself, as ParseSource creates it without user data, and _private
    // leads on to the state.
    return static_cast<ParseState*>(static_cast<xmlParserCtxtPtr>(context)->_private);
}

void OnStartDocument(void* context)
{
    ParseState* state = StateOf(context);
    state->Run([state] {
        // The locator comes first, so that the handler can already use it in startDocument.
        state->Check(state->content->putDocumentLocator(&state->locator));
        if (state->Running()) state->Check(state->content->startDocument());
    });
}

void OnEndDocument(void* context)
{
    ParseState* state = StateOf(context);
    // endDocument only follows a complete, well-formed document.
    if (!state->parser->wellFormed || !state->parser->nsWellFormed) return;
    state->Run([state] { state->Check(state->content->endDocument()); });
}

// Sends the prefix mappings, builds the attribute list and then sends startElement. For p:a with
// xmlns:p="u" and p:x="1" the handler gets the mapping p to u, then startElement with u, a, p:a
// and the list xmlns:p, p:x. Must be called inside Run, which has checked content and catches what
// handlers throw.
void StartElement(ParseState* state, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                  int namespaceCount, const xmlChar** namespaces, int attributeCount, const xmlChar** attributes)
{
    SaxAttributes& list = state->attributes;
    list.Clear();
    // Declarations come in pairs of prefix and URI; a null prefix stands for the default namespace
    // and becomes an empty name.
    for (int i = 0; i < namespaceCount; ++i) {
        std::wstring declared = Wide(namespaces[2 * i]);
        std::wstring href = Wide(namespaces[2 * i + 1]);
        state->Check(state->content->startPrefixMapping(declared.c_str(), int(declared.size()), href.c_str(),
                                                        int(href.size())));
        if (!state->Running()) return;
        // Remembered so that OnEndElement can send the matching endPrefixMapping.
        state->prefixes.back().push_back(declared);
        // xmlns:p is listed with local name p, the default declaration with xmlns as both names;
        // neither has a URI.
        if (state->reportNamespaceDeclarations)
            list.Add(L"", declared.empty() ? L"xmlns" : declared,
                     declared.empty() ? std::wstring(L"xmlns") : L"xmlns:" + declared, href);
    }
    for (int i = 0; i < attributeCount; ++i) {
        // Five pointers describe an attribute: local name, prefix, URI, start of value and end of
        // value. The value is not null-terminated, so its length is the difference of the last
        // two.
        const xmlChar** attribute = attributes + 5 * i;
        std::wstring local = Wide(attribute[0]);
        std::wstring value = Wide(attribute[3], int(attribute[4] - attribute[3]));
        list.Add(Wide(attribute[2]), local, QualifiedName(Wide(attribute[1]), local), value);
    }
    std::wstring wideUri = Wide(uri), wideLocal = Wide(localName);
    std::wstring qname = QualifiedName(Wide(prefix), wideLocal);
    state->Check(state->content->startElement(wideUri.c_str(), int(wideUri.size()), wideLocal.c_str(),
                                              int(wideLocal.size()), qname.c_str(), int(qname.size()), &list));
}

void OnStartElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
                    int namespaceCount, const xmlChar** namespaces, int attributeCount, int /*defaulted*/,
                    const xmlChar** attributes)
{
    ParseState* state = StateOf(context);
    // Done outside Run so that the stack stays in step with the open elements even when no events
    // are sent.
    state->prefixes.emplace_back();
    state->Run([&] {
        StartElement(state, localName, prefix, uri, namespaceCount, namespaces, attributeCount, attributes);
    });
    state->attributes.Clear();
}

void OnEndElement(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri)
{
    ParseState* state = StateOf(context);
    std::vector<std::wstring> declared;
    if (!state->prefixes.empty()) {
        declared.swap(state->prefixes.back());
        state->prefixes.pop_back();
    }
    state->Run([&] {
        std::wstring wideUri = Wide(uri), wideLocal = Wide(localName);
        std::wstring qname = QualifiedName(Wide(prefix), wideLocal);
        state->Check(state->content->endElement(wideUri.c_str(), int(wideUri.size()), wideLocal.c_str(),
                                                int(wideLocal.size()), qname.c_str(), int(qname.size())));
        // The element is closed before its mappings end, the reverse of the start tag, where the
        // mappings came first.
        for (const std::wstring& name : declared) {
            if (!state->Running()) return;
            state->Check(state->content->endPrefixMapping(name.c_str(), int(name.size())));
        }
    });
}

// Serves plain text, CDATA sections and ignorable white space alike. One run of text may reach the
// handler in several calls.
void OnCharacters(void* context, const xmlChar* text, int length)
{
    ParseState* state = StateOf(context);
    state->Run([&] {
        std::wstring wide = Wide(text, length);
        state->Check(state->content->characters(wide.c_str(), int(wide.size())));
    });
}

void OnProcessingInstruction(void* context, const xmlChar* target, const xmlChar* data)
{
    ParseState* state = StateOf(context);
    state->Run([&] {
        std::wstring wideTarget = Wide(target), wideData = Wide(data);
        state->Check(state->content->processingInstruction(wideTarget.c_str(), int(wideTarget.size()),
                                                           wideData.c_str(), int(wideData.size())));
    });
}

void OnDoctype(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    // libxml2 calls this before it reads the internal subset, so the stop comes ahead of the
    // declarations in it.
    StateOf(context)->Refuse(L"A DOCTYPE declaration is not allowed.");
}

void OnEntityDeclaration(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    StateOf(context)->Refuse(L"An entity declaration is not allowed.");
}

// Only the predefined entities resolve; anything else is undeclared.
xmlEntityPtr OnGetEntity(void*, const xmlChar* name)
{
    return xmlGetPredefinedEntity(name);
}

xmlEntityPtr OnGetParameterEntity(void*, const xmlChar*)
{
    return nullptr;
}

xmlParserInputPtr OnResolveEntity(void* context, const xmlChar*, const xmlChar*)
{
    StateOf(context)->Refuse(L"External entities are not allowed.");
    // Null gives the parser no input to read from; Refuse has already recorded the reason.
    return nullptr;
}

void Silent(void*, const char*, ...) {}
void SilentStructured(void*, xmlErrorPtr) {}

xmlSAXHandler MakeHandler()
{
    // Zeroed, so callbacks not set below, such as the one for comments, are null and libxml2 skips
    // those events.
    xmlSAXHandler handler{};
    // Marks the structure as having the SAX2 fields; without it libxml2 would copy just the older
    // part and miss startElementNs.
    handler.initialized = XML_SAX2_MAGIC;
    handler.startDocument = OnStartDocument;
    handler.endDocument = OnEndDocument;
    handler.startElementNs = OnStartElement;
    handler.endElementNs = OnEndElement;
    handler.characters = OnCharacters;
    handler.cdataBlock = OnCharacters;
    handler.ignorableWhitespace = OnCharacters;
    handler.processingInstruction = OnProcessingInstruction;
    handler.internalSubset = OnDoctype;
    handler.externalSubset = OnDoctype;
    handler.entityDecl = OnEntityDeclaration;
    handler.getEntity = OnGetEntity;
    handler.getParameterEntity = OnGetParameterEntity;
    handler.resolveEntity = OnResolveEntity;
    handler.warning = Silent;
    handler.error = Silent;
    handler.fatalError = Silent;
    handler.serror = SilentStructured;
    return handler;
}

// Holds the handlers and settings between parses; ParseSource copies what one parse needs into a
// ParseState. While m_parsing is set, the setters for features, handlers and base URLs, and a
// nested parse, return E_FAIL.
class SaxReader : public ComObject<ISAXXMLReader> {
public:
    HRESULT STDMETHODCALLTYPE getFeature(const wchar_t* pwchName, VARIANT_BOOL* pvfValue) override
    {
        if (!pwchName || !pvfValue) return E_POINTER;
        std::wstring name = pwchName;
        // Namespace handling and the DTD ban are fixed on, external entities fixed off;
        // namespace-prefixes is the one feature that varies.
        if (name == FeatureNamespaces || name == FeatureProhibitDtd) *pvfValue = VARIANT_TRUE;
        else if (name == FeatureNamespacePrefixes) *pvfValue = m_namespacePrefixes ? VARIANT_TRUE : VARIANT_FALSE;
        else if (name == FeatureExternalGeneral || name == FeatureExternalParameter) *pvfValue = VARIANT_FALSE;
        else return E_INVALIDARG;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE putFeature(const wchar_t* pwchName, VARIANT_BOOL vfValue) override
    {
        if (!pwchName) return E_POINTER;
        if (m_parsing) return E_FAIL;
        std::wstring name = pwchName;
        // Anything but zero counts as on, so 1 works like VARIANT_TRUE, which is -1.
        bool on = vfValue != VARIANT_FALSE;
        if (name == FeatureNamespacePrefixes) {
            m_namespacePrefixes = on;
            return S_OK;
        }
        // A fixed feature accepts the value it already has and fails for the other, so a caller
        // can ask for it and learn whether it holds.
        if (name == FeatureNamespaces || name == FeatureProhibitDtd) return on ? S_OK : E_FAIL;
        if (name == FeatureExternalGeneral || name == FeatureExternalParameter) return on ? E_FAIL : S_OK;
        return E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE getProperty(const wchar_t* pwchName, VARIANT* pvarValue) override
    {
        return pwchName && pvarValue ? E_INVALIDARG : E_POINTER;
    }
    HRESULT STDMETHODCALLTYPE putProperty(const wchar_t* pwchName, VARIANT) override
    {
        return pwchName ? E_INVALIDARG : E_POINTER;
    }
    HRESULT STDMETHODCALLTYPE getEntityResolver(ISAXEntityResolver** ppResolver) override
    {
        return Get(m_entityResolver, ppResolver);
    }
    HRESULT STDMETHODCALLTYPE putEntityResolver(ISAXEntityResolver* pResolver) override
    {
        return Put(m_entityResolver, pResolver);
    }
    HRESULT STDMETHODCALLTYPE getContentHandler(ISAXContentHandler** ppHandler) override
    {
        return Get(m_contentHandler, ppHandler);
    }
    HRESULT STDMETHODCALLTYPE putContentHandler(ISAXContentHandler* pHandler) override
    {
        return Put(m_contentHandler, pHandler);
    }
    HRESULT STDMETHODCALLTYPE getDTDHandler(ISAXDTDHandler** ppHandler) override { return Get(m_dtdHandler, ppHandler); }
    HRESULT STDMETHODCALLTYPE putDTDHandler(ISAXDTDHandler* pHandler) override { return Put(m_dtdHandler, pHandler); }
    HRESULT STDMETHODCALLTYPE getErrorHandler(ISAXErrorHandler** ppHandler) override
    {
        return Get(m_errorHandler, ppHandler);
    }
    HRESULT STDMETHODCALLTYPE putErrorHandler(ISAXErrorHandler* pHandler) override
    {
        return Put(m_errorHandler, pHandler);
    }
    HRESULT STDMETHODCALLTYPE getBaseURL(const wchar_t** ppwchBaseUrl) override
    {
        if (!ppwchBaseUrl) return E_POINTER;
        *ppwchBaseUrl = m_baseUrl.c_str();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE putBaseURL(const wchar_t* pwchBaseUrl) override
    {
        if (m_parsing) return E_FAIL;
        m_baseUrl = pwchBaseUrl ? pwchBaseUrl : L"";
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE getSecureBaseURL(const wchar_t** ppwchSecureBaseUrl) override
    {
        if (!ppwchSecureBaseUrl) return E_POINTER;
        *ppwchSecureBaseUrl = m_secureBaseUrl.c_str();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE putSecureBaseURL(const wchar_t* pwchSecureBaseUrl) override
    {
        if (m_parsing) return E_FAIL;
        m_secureBaseUrl = pwchSecureBaseUrl ? pwchSecureBaseUrl : L"";
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE parse(VARIANT varInput) override;
    HRESULT STDMETHODCALLTYPE parseURL(const wchar_t*) override { return E_NOTIMPL; }

private:
    template <class T>
    static HRESULT Get(const Ref<T>& held, T** out)
    {
        if (!out) return E_POINTER;
        *out = held.Get();
        // The caller gets a reference of its own to release. With no handler set, out is null and
        // the result still S_OK.
        if (*out) (*out)->AddRef();
        return S_OK;
    }
    template <class T>
    HRESULT Put(Ref<T>& held, T* handler)
    {
        if (m_parsing) return E_FAIL;
        held = Ref<T>::Share(handler);
        return S_OK;
    }

    HRESULT ParseSource(ISequentialStream* stream, const std::string* text);
    HRESULT Finish(ParseState& state, const char* readFailure, HRESULT readResult);

    Ref<ISAXContentHandler> m_contentHandler;
    Ref<ISAXErrorHandler> m_errorHandler;
    Ref<ISAXDTDHandler> m_dtdHandler;
    Ref<ISAXEntityResolver> m_entityResolver;
    std::wstring m_baseUrl;
    std::wstring m_secureBaseUrl;
    bool m_namespacePrefixes = true;
    bool m_parsing = false;
};

// Accepts a BSTR or an object with a stream interface and hands it to ParseSource. Other variant
// types, among them by-reference ones, get E_INVALIDARG.
HRESULT SaxReader::parse(VARIANT varInput)
{
    if (m_parsing) return E_FAIL;
    if (varInput.vt == VT_BSTR) {
        // The length comes from the BSTR, so null characters inside do not cut the text short; a
        // null BSTR is an empty text.
        std::string text = WideToUtf8(varInput.bstrVal ? std::wstring(varInput.bstrVal, SysStringLen(varInput.bstrVal))
                                                       : std::wstring());
        return ParseSource(nullptr, &text);
    }
    if (varInput.vt != VT_UNKNOWN || !varInput.punkVal) return E_INVALIDARG;
    Ref<ISequentialStream> stream;
    // IStream derives from ISequentialStream, so its pointer can be kept as the base type; the
    // second query is for objects that offer just the smaller interface.
    if (FAILED(varInput.punkVal->QueryInterface(__uuidof(IStream), reinterpret_cast<void**>(stream.Out()))) &&
        FAILED(varInput.punkVal->QueryInterface(__uuidof(ISequentialStream), reinterpret_cast<void**>(stream.Out()))))
        return E_INVALIDARG;
    return ParseSource(stream.Get(), nullptr);
}

HRESULT SaxReader::ParseSource(ISequentialStream* stream, const std::string* text)
{
    struct Parsing {
        bool& flag;
        explicit Parsing(bool& f) : flag(f) { flag = true; }
        // Clears the flag on every way out, including an exception rethrown by Finish; otherwise
        // the reader would refuse all later parses.
        ~Parsing() { flag = false; }
    } parsing(m_parsing);

    // Keeps the handlers alive even if a handler replaces them mid-parse.
    Ref<ISAXContentHandler> content = m_contentHandler;
    Ref<ISAXErrorHandler> errors = m_errorHandler;
    ParseState state;
    state.content = content.Get();
    state.errors = errors.Get();
    state.reportNamespaceDeclarations = m_namespacePrefixes;

    xmlSAXHandler handler = MakeHandler();
    // The handler table is copied into the context, so the local one may go. With no user data the
    // callbacks receive the context itself, on which StateOf relies.
    xmlParserCtxtPtr parser = xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr);
    if (!parser) return E_OUTOFMEMORY;
    struct Free {
        xmlParserCtxtPtr p;
        // freeParser is declared after state and so goes first; the parser does not outlive the
        // state it points to. Finish has run by then and could still read the last error.
        ~Free() { xmlFreeParserCtxt(p); }
    } freeParser{parser};
    parser->_private = &state;
    state.parser = parser;
    state.locator.Attach(parser);
    // NOENT: the predefined entities and character references reach the
    // handlers decoded; no other entity can be declared.
    xmlCtxtUseOptions(parser, XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                  XML_PARSE_NOCDATA);
    // Selects the callbacks with namespaces, OnStartElement and OnEndElement.
    parser->sax2 = 1;

    const char* readFailure = nullptr;
    HRESULT readResult = S_OK;
    if (text) {
        // The text is UTF-8 by now, so an encoding named in its XML declaration, such as utf-16,
        // must be ignored.
        xmlCtxtUseOptions(parser, XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOERROR | XML_PARSE_NOWARNING |
                                      XML_PARSE_NOCDATA | XML_PARSE_IGNORE_ENC);
        xmlSwitchEncoding(parser, XML_CHAR_ENCODING_UTF8);
        if (text->size() > MaxSaxDocumentSize) readFailure = "The document is too large.";
        else xmlParseChunk(parser, text->data(), int(text->size()), 1);
    } else {
        std::vector<char> chunk(ChunkSize);
        size_t total = 0;
        for (;;) {
            ULONG read = 0;
            readResult = stream->Read(chunk.data(), ChunkSize, &read);
            if (FAILED(readResult)) {
                readFailure = "The document could not be read.";
                break;
            }
            // Counted before parsing, so the chunk that passes the limit is not parsed; events
            // from earlier chunks have already gone out.
            total += read;
            if (total > MaxSaxDocumentSize) {
                readFailure = "The document is too large.";
                break;
            }
            // A short read is no end; only a read of zero bytes is, and it tells the parser that
            // the input is complete.
            bool last = read == 0;
            xmlParseChunk(parser, chunk.data(), int(read), last ? 1 : 0);
            if (last || !state.Running() || parser->disableSAX || !parser->wellFormed) break;
        }
        if (!readFailure && state.Running() && !parser->disableSAX && parser->wellFormed &&
            parser->instate != XML_PARSER_EOF)
            xmlParseChunk(parser, nullptr, 0, 1);
    }
    return Finish(state, readFailure, readResult);
}

// Picks one outcome, in order: a handler's exception, a handler's failure, a read problem, a
// refusal, bad XML. The handler's own outcomes come first since stopping the parser can leave
// errors behind that would hide them; they are not reported to fatalError.
HRESULT SaxReader::Finish(ParseState& state, const char* readFailure, HRESULT readResult)
{
    if (state.thrown) std::rethrow_exception(state.thrown);
    if (FAILED(state.handlerResult)) return state.handlerResult;
    std::wstring reason;
    HRESULT hr = S_OK;
    if (readFailure) {
        reason = Utf8ToWide(readFailure);
        // A failed Read passes on its own code; a document over the limit has a successful
        // readResult and gets E_FAIL.
        hr = FAILED(readResult) ? readResult : E_FAIL;
    } else if (state.refused) {
        reason = state.refusal;
        hr = E_FAIL;
    } else if (!state.parser->wellFormed || !state.parser->nsWellFormed) {
        xmlErrorPtr error = xmlCtxtGetLastError(state.parser);
        reason = error && error->message ? Utf8ToWide(error->message) : L"The document is not well-formed.";
        while (!reason.empty() && reason.back() == L'\n') reason.pop_back();
        hr = E_FAIL;
    }
    if (SUCCEEDED(hr)) return S_OK;
    // The parser is still alive here, so the locator can give the position. What fatalError
    // returns is ignored.
    if (state.errors) state.errors->fatalError(&state.locator, reason.c_str(), hr);
    return hr;
}

HRESULT CreateReader(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    SaxReader* reader = new (std::nothrow) SaxReader();
    if (!reader) return E_OUTOFMEMORY;
    // QueryInterface takes the caller's reference. The Release after it gives up the creating one,
    // so a reader whose interface was refused is destroyed.
    HRESULT hr = reader->QueryInterface(riid, ppv);
    reader->Release();
    return hr;
}

// Evaluated during static initialization, so the class is registered without an explicit call; a
// later one has no further effect.
const bool registeredAtLoad = (RegisterMsxmlSaxClasses(), true);

}  // namespace
}  // namespace msxmlsax

void RegisterMsxmlSaxClasses()
{
    static std::once_flag once;
    // The first caller does the work; others arriving meanwhile wait until it is done.
    std::call_once(once, [] {
        xmlInitParser();  // once, before parsers run on several threads
        RegisterClass(CLSID_SAXXMLReader60, msxmlsax::CreateReader);
    });
}

}  // namespace platform
