// DOMDocument60 over libxml2: loading, saving, properties and node creation.
#include "DomNode.h"
#include "DomParser.h"

#include <platform/ComObject.h>
#include <libxml/xmlsave.h>

#include <cstring>
#include <fstream>
#include <mutex>

namespace platform {
namespace msxml {

namespace {

// SavedText writes this itself and tells libxml2 to omit its own declaration, so the text carries
// exactly one.
const wchar_t* const SaveDeclaration = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// Holds its own copy of the failure, so an error object already handed out does not change when
// the document loads again.
class ParseError : public ComObject<IXMLDOMParseError> {
public:
    explicit ParseError(ParseFailure failure) : m_failure(std::move(failure)) {}
    HRESULT STDMETHODCALLTYPE get_errorCode(long* code) override { return Number(m_failure.code, code); }
    // The source URL and text are not recorded; the empty string makes ReturnText answer S_FALSE
    // with a null BSTR.
    HRESULT STDMETHODCALLTYPE get_url(BSTR* url) override { return ReturnText(L"", url); }
    HRESULT STDMETHODCALLTYPE get_reason(BSTR* reason) override { return ReturnText(m_failure.reason, reason); }
    HRESULT STDMETHODCALLTYPE get_srcText(BSTR* text) override { return ReturnText(L"", text); }
    HRESULT STDMETHODCALLTYPE get_line(long* line) override { return Number(m_failure.line, line); }
    HRESULT STDMETHODCALLTYPE get_linepos(long* position) override { return Number(m_failure.column, position); }
    HRESULT STDMETHODCALLTYPE get_filepos(long* position) override { return Number(0, position); }

private:
    // Zero is stored like any other value but reported as S_FALSE, so get_errorCode returns
    // S_FALSE when there is no error.
    static HRESULT Number(long value, long* out)
    {
        if (!out) return E_INVALIDARG;
        *out = value;
        return value ? S_OK : S_FALSE;
    }
    ParseFailure m_failure;
};

// Splits "xmlns:a='uri' xmlns:b=\"uri\"" into prefix and URI pairs.
bool ParseSelectionNamespaces(const std::string& text, std::vector<std::pair<std::string, std::string>>* out)
{
    size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && std::strchr(" \t\r\n", text[i]) && text[i]) ++i;
    };
    for (skipBlanks(); i < text.size(); skipBlanks()) {
        if (text.compare(i, 5, "xmlns") != 0) return false;
        i += 5;
        std::string prefix;
        if (i < text.size() && text[i] == ':') {
            size_t start = ++i;
            while (i < text.size() && text[i] != '=' && !std::strchr(" \t\r\n", text[i])) ++i;
            prefix = text.substr(start, i - start);
            if (prefix.empty()) return false;
        }
        skipBlanks();
        if (i >= text.size() || text[i] != '=') return false;
        ++i;
        skipBlanks();
        if (i >= text.size() || (text[i] != '\'' && text[i] != '"')) return false;
        char quote = text[i++];
        size_t end = text.find(quote, i);
        if (end == std::string::npos) return false;
        // A default declaration, xmlns='uri', is checked but not stored: in XPath 1.0 an
        // unprefixed name means no namespace, so it could not affect a query.
        if (!prefix.empty()) out->emplace_back(prefix, text.substr(i, end - i));
        i = end + 1;
    }
    return true;
}

// Only a BSTR is accepted. A null BSTR counts as empty text, and the explicit length keeps
// embedded null characters.
HRESULT TextOf(const VARIANT& value, std::wstring* text)
{
    if (value.vt != VT_BSTR) return E_INVALIDARG;
    *text = value.bstrVal ? std::wstring(value.bstrVal, SysStringLen(value.bstrVal)) : std::wstring();
    return S_OK;
}

bool ReadAll(ISequentialStream* stream, std::string* bytes)
{
    char buffer[65536];
    for (;;) {
        ULONG read = 0;
        HRESULT hr = stream->Read(buffer, sizeof(buffer), &read);
        if (FAILED(hr)) return false;
        bytes->append(buffer, read);
        // Stops at most one buffer past the limit, so an endless stream cannot fill memory. The
        // answer is true because the reading worked; the size is judged later.
        if (bytes->size() > MaxXmlDocumentSize) return true;  // refused by the parser
        // A short read with S_OK is not taken as the end; the loop goes on until S_FALSE or zero
        // bytes.
        if (read == 0 || hr == S_FALSE) return true;
    }
}

bool ReadFile(const std::wstring& path, std::string* bytes)
{
    std::ifstream file(ToUtf8(path.c_str()), std::ios::binary);
    if (!file) return false;
    char buffer[65536];
    // The last, short read sets the stream's fail state, so gcount has to keep the loop going for
    // it. A file of 70000 bytes gives 65536, then a failed read with 4464 bytes that are still
    // appended, then 0, which ends the loop.
    while (file.read(buffer, sizeof(buffer)) || file.gcount() > 0) {
        bytes->append(buffer, size_t(file.gcount()));
        if (bytes->size() > MaxXmlDocumentSize) break;
    }
    return true;
}

// A DOM document that is also a readable stream of its own saved text. The tree lives in a shared
// DocState, and loading swaps in a new one instead of editing the old, so any NodeRef taken
// earlier still keeps its own tree alive.
class Document : public NodeImpl<IXMLDOMDocument2>, public IStream {
public:
    Document() : NodeImpl(EmptyRef()) {}

    // IUnknown of both bases.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        // IUnknown is inherited through both bases; these overrides fill both sets of slots, so a
        // reference taken through either interface counts on the same object.
        return NodeImpl::QueryInterface(riid, ppv);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return NodeImpl::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return NodeImpl::Release(); }

    HRESULT STDMETHODCALLTYPE get_documentElement(IXMLDOMElement** element) override
    {
        if (!element) return E_INVALIDARG;
        *element = nullptr;
        xmlNodePtr root = xmlDocGetRootElement(m_ref.state->Doc());
        // A document without a root element is not an error: the caller gets S_FALSE and a null
        // pointer.
        if (!root) return S_FALSE;
        *element = static_cast<IXMLDOMElement*>(Wrap(NodeRef{m_ref.state, root, nullptr}));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE createElement(BSTR tagName, IXMLDOMElement** element) override
    {
        if (!element) return E_INVALIDARG;
        *element = nullptr;
        IXMLDOMNode* node = nullptr;
        HRESULT hr = CreateNode(NODE_ELEMENT, tagName, nullptr, &node);
        // The downcast holds because CreateNode, given NODE_ELEMENT, makes nothing but an element,
        // and the wrapper is chosen by node type.
        if (SUCCEEDED(hr)) *element = static_cast<IXMLDOMElement*>(node);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE createAttribute(BSTR name, IXMLDOMAttribute** attribute) override
    {
        if (!attribute) return E_INVALIDARG;
        *attribute = nullptr;
        IXMLDOMNode* node = nullptr;
        HRESULT hr = CreateNode(NODE_ATTRIBUTE, name, nullptr, &node);
        if (SUCCEEDED(hr)) *attribute = static_cast<IXMLDOMAttribute*>(node);
        return hr;
    }
    HRESULT STDMETHODCALLTYPE createTextNode(BSTR data, IXMLDOMNode** text) override
    {
        if (!text) return E_INVALIDARG;
        std::string utf8 = ToUtf8(data ? data : L"");
        xmlNodePtr node = xmlNewDocText(m_ref.state->Doc(), BAD_CAST utf8.c_str());
        if (!node) return E_OUTOFMEMORY;
        // The node has no parent yet, so the state takes charge of it; otherwise a node that is
        // not inserted would leak.
        m_ref.state->Adopt(node);
        return WrapOut(NodeRef{m_ref.state, node, nullptr}, text);
    }
    HRESULT STDMETHODCALLTYPE createNode(VARIANT type, BSTR name, BSTR uri, IXMLDOMNode** node) override
    {
        if (!node) return E_INVALIDARG;
        *node = nullptr;
        // The type may be a number or a name such as "element". An unknown name becomes
        // NODE_INVALID, which CreateNode refuses with E_INVALIDARG.
        long kind = 0;
        if (type.vt == VT_I4 || type.vt == VT_INT)
            kind = type.lVal;
        else if (type.vt == VT_I2)
            kind = type.iVal;
        else if (type.vt == VT_BSTR && type.bstrVal)
            kind = KindOfName(type.bstrVal);
        else
            return E_INVALIDARG;
        return CreateNode(kind, name, uri, node);
    }
    HRESULT STDMETHODCALLTYPE get_parseError(IXMLDOMParseError** error) override
    {
        if (!error) return E_INVALIDARG;
        *error = new ParseError(m_failure);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_async(VARIANT_BOOL* async) override
    {
        if (!async) return E_INVALIDARG;
        *async = m_async;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_async(VARIANT_BOOL async) override
    {
        m_async = async;  // loading is always synchronous
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE load(VARIANT source, VARIANT_BOOL* success) override;
    HRESULT STDMETHODCALLTYPE loadXML(BSTR xml, VARIANT_BOOL* success) override
    {
        // The text is converted here, so the flag passed to Load marks the bytes as UTF-8 already;
        // load passes false because its bytes come straight from the source. A null string is
        // parsed as empty text.
        std::string utf8 = ToUtf8(xml ? xml : L"", xml ? SysStringLen(xml) : 0);
        return Load(utf8, true, success);
    }
    HRESULT STDMETHODCALLTYPE save(VARIANT destination) override;
    // A deep clone is a new document with a copy of the tree and of the
    // selection properties; a shallow one is an empty document.
    HRESULT STDMETHODCALLTYPE cloneNode(VARIANT_BOOL deep, IXMLDOMNode** clone) override;
    HRESULT STDMETHODCALLTYPE get_preserveWhiteSpace(VARIANT_BOOL* preserve) override
    {
        if (!preserve) return E_INVALIDARG;
        *preserve = m_preserveWhiteSpace ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_preserveWhiteSpace(VARIANT_BOOL preserve) override
    {
        m_preserveWhiteSpace = preserve != VARIANT_FALSE;
        // Kept twice: the current state needs it now, and the member outlives that state so that
        // Install can give it to the next one.
        m_ref.state->preserveWhiteSpace = m_preserveWhiteSpace;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE setProperty(BSTR name, VARIANT value) override;
    HRESULT STDMETHODCALLTYPE getProperty(BSTR name, VARIANT* value) override;

    // IStream: reading gives the saved text of the document.
    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override
    {
        if (!pv) return STG_E_INVALIDPOINTER;
        // The text is taken at position 0 and kept for the following reads, so a reader gets one
        // consistent text even if the tree changes midway. Saved text starts with the declaration,
        // so an empty snapshot means that none has been taken.
        if (m_position == 0 || m_snapshot.empty()) m_snapshot = SavedText();
        size_t available = m_position < m_snapshot.size() ? m_snapshot.size() - size_t(m_position) : 0;
        size_t count = std::min<size_t>(cb, available);
        if (count) std::memcpy(pv, m_snapshot.data() + m_position, count);
        m_position += count;
        if (pcbRead) *pcbRead = ULONG(count);
        // S_FALSE marks a short read. For 100 bytes read 64 at a time, the first call gives 64
        // with S_OK and the second 36 with S_FALSE.
        return count < cb ? S_FALSE : S_OK;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return STG_E_ACCESSDENIED; }
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override
    {
        // Seeking from the end needs the length, so the text is made here if no read has made it
        // yet.
        if (m_snapshot.empty()) m_snapshot = SavedText();
        LONGLONG base = origin == STREAM_SEEK_SET ? 0
                        : origin == STREAM_SEEK_CUR ? LONGLONG(m_position)
                        : origin == STREAM_SEEK_END ? LONGLONG(m_snapshot.size())
                                                    : -1;
        // The base is -1 for an unknown origin, so this one test refuses both that and a target
        // before the start. A position past the end is accepted, and Read then finds zero bytes
        // available.
        if (base < 0 || base + move.QuadPart < 0) return STG_E_INVALIDFUNCTION;
        m_position = ULONGLONG(base + move.QuadPart);
        if (newPosition) newPosition->QuadPart = m_position;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* statstg, DWORD) override
    {
        if (!statstg) return STG_E_INVALIDPOINTER;
        std::memset(statstg, 0, sizeof(*statstg));
        statstg->type = STGTY_STREAM;
        // The size comes from serialising the whole tree, so a Stat costs about as much as a save.
        statstg->cbSize.QuadPart = SavedText().size();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

protected:
    // Each cast must name the interface, because the IStream base lies at a different address in
    // the object from the DOM base and the result is returned as void*.
    void* QueryMore(REFIID riid) override
    {
        if (riid == __uuidof(IXMLDOMDocument)) return static_cast<IXMLDOMDocument2*>(this);
        if (riid == __uuidof(IStream) || riid == __uuidof(ISequentialStream)) return static_cast<IStream*>(this);
        return nullptr;
    }

private:
    // Gives a new or failed document a state too, so the other methods use m_ref.state without a
    // null test. The cast works because libxml2's xmlDoc begins with the same fields as xmlNode.
    static NodeRef EmptyRef()
    {
        auto state = std::make_shared<DocState>(xmlNewDoc(BAD_CAST "1.0"));
        return NodeRef{state, reinterpret_cast<xmlNodePtr>(state->Doc()), nullptr};
    }

    // The comparison is exact, so "Element" is not recognised.
    static long KindOfName(const std::wstring& name)
    {
        if (name == L"element") return NODE_ELEMENT;
        if (name == L"attribute") return NODE_ATTRIBUTE;
        if (name == L"text") return NODE_TEXT;
        if (name == L"comment") return NODE_COMMENT;
        return NODE_INVALID;
    }

    HRESULT CreateNode(long kind, BSTR name, BSTR uri, IXMLDOMNode** out);
    HRESULT Load(const std::string& bytes, bool utf8, VARIANT_BOOL* success);
    // Makes another state the document's tree. The namespaces must be copied before m_ref is
    // assigned, since that assignment can drop the last reference to the old state. The snapshot
    // and position are reset because they describe the old tree.
    void Install(StatePtr state)
    {
        state->preserveWhiteSpace = m_preserveWhiteSpace;
        state->selectionNamespaces = m_ref.state->selectionNamespaces;
        m_ref = NodeRef{state, reinterpret_cast<xmlNodePtr>(state->Doc()), nullptr};
        m_snapshot.clear();
        m_position = 0;
    }
    std::string SavedText() const;

    VARIANT_BOOL m_async = VARIANT_TRUE;
    bool m_preserveWhiteSpace = false;
    std::wstring m_selectionLanguage = L"XPath";
    // The text as the caller set it, kept for getProperty; queries use the parsed pairs in the
    // state.
    std::wstring m_selectionNamespaces;
    ParseFailure m_failure;
    std::string m_snapshot;
    ULONGLONG m_position = 0;
};

// Makes a detached node owned by the current state. Text and comment nodes start empty and make no
// use of name or uri; any kind other than these, elements and attributes gives E_INVALIDARG.
HRESULT Document::CreateNode(long kind, BSTR name, BSTR uri, IXMLDOMNode** out)
{
    DocState* state = m_ref.state.get();
    std::string qualified = ToUtf8(name), href = ToUtf8(uri);
    if (kind == NODE_TEXT) {
        BSTR empty = nullptr;
        HRESULT hr = createTextNode(empty, out);
        return hr;
    }
    if (kind == NODE_COMMENT) {
        xmlNodePtr node = xmlNewDocComment(state->Doc(), BAD_CAST "");
        if (!node) return E_OUTOFMEMORY;
        state->Adopt(node);
        return WrapOut(NodeRef{m_ref.state, node, nullptr}, out);
    }
    if (kind != NODE_ELEMENT && kind != NODE_ATTRIBUTE) return E_INVALIDARG;
    // Refuses an empty name and a colon at either end, such as ":a" or "a:", which would leave an
    // empty prefix or local part after the split.
    if (qualified.empty() || qualified.front() == ':' || qualified.back() == ':') return E_FAIL;
    size_t colon = qualified.find(':');
    // An attribute named "xmlns" or "xmlns:p" is a declaration, so it keeps its whole name and
    // gets no namespace even when a URI is given.
    bool declaration = kind == NODE_ATTRIBUTE && (qualified == "xmlns" || qualified.compare(0, 6, "xmlns:") == 0);
    bool split = !href.empty() && !declaration;
    // "a:item" with a URI becomes prefix "a" and local name "item". Without a URI the name stays
    // "a:item" in one piece and the node has no namespace. "item" with a URI gets a namespace
    // without a prefix.
    std::string prefix = split && colon != std::string::npos ? qualified.substr(0, colon) : std::string();
    std::string local = split && colon != std::string::npos ? qualified.substr(colon + 1) : qualified;
    // A detached node has no ancestor to hold the declaration, so the state supplies and keeps the
    // namespace.
    xmlNsPtr ns = split ? state->FloatingNs(BAD_CAST href.c_str(), prefix.empty() ? nullptr : BAD_CAST prefix.c_str())
                        : nullptr;
    xmlNodePtr node = nullptr;
    if (kind == NODE_ELEMENT) {
        node = xmlNewDocNode(state->Doc(), nullptr, BAD_CAST local.c_str(), nullptr);
    } else {
        node = reinterpret_cast<xmlNodePtr>(xmlNewDocProp(state->Doc(), BAD_CAST local.c_str(), BAD_CAST ""));
    }
    if (!node) return E_OUTOFMEMORY;
    // In libxml2, xmlAttr and xmlNode have the same leading fields up to and including ns, so one
    // assignment serves both kinds.
    node->ns = ns;
    state->Adopt(node);
    return WrapOut(NodeRef{m_ref.state, node, nullptr}, out);
}

// Common end of load and loadXML; success may be null. A failed parse returns S_FALSE, not an
// error code, and leaves an empty document instead of the previous tree, with the details in
// m_failure.
HRESULT Document::Load(const std::string& bytes, bool utf8, VARIANT_BOOL* success)
{
    if (success) *success = VARIANT_FALSE;
    StatePtr state = ParseDocument(bytes.data(), bytes.size(), utf8, m_preserveWhiteSpace, &m_failure);
    if (!state) {
        Install(EmptyRef().state);
        return S_FALSE;
    }
    Install(state);
    if (success) *success = VARIANT_TRUE;
    return S_OK;
}

// A BSTR is a file path and a VT_UNKNOWN an object to read as a stream. An unsupported source
// returns E_INVALIDARG and keeps the current tree, while a source that cannot be read replaces it
// with an empty one.
HRESULT Document::load(VARIANT source, VARIANT_BOOL* success)
{
    if (success) *success = VARIANT_FALSE;
    std::string bytes;
    bool read = false;
    if (source.vt == VT_BSTR && source.bstrVal) {
        read = ReadFile(std::wstring(source.bstrVal, SysStringLen(source.bstrVal)), &bytes);
    } else if (source.vt == VT_UNKNOWN && source.punkVal) {
        ISequentialStream* stream = nullptr;
        // Some objects offer just the simpler interface, so that is tried second. IStream derives
        // from ISequentialStream, so either result can be used through this pointer.
        if (FAILED(source.punkVal->QueryInterface(__uuidof(IStream), reinterpret_cast<void**>(&stream))) &&
            FAILED(source.punkVal->QueryInterface(__uuidof(ISequentialStream), reinterpret_cast<void**>(&stream))))
            return E_INVALIDARG;
        read = ReadAll(stream, &bytes);
        stream->Release();
    } else {
        return E_INVALIDARG;
    }
    if (!read) {
        // The parser does not run on this path, so the failure is filled in here, starting from a
        // fresh value that drops the details of an earlier one.
        m_failure = ParseFailure();
        m_failure.code = long(0x800C0006);  // the object could not be found
        m_failure.reason = L"The system cannot locate the object specified.";
        Install(EmptyRef().state);
        return S_FALSE;
    }
    return Load(bytes, false, success);
}

// Writes the declaration and then each top-level node, comments included, followed by a line
// break. An empty document gives the declaration alone. Serves save, Read, Seek and Stat.
std::string Document::SavedText() const
{
    std::wstring declaration(SaveDeclaration);
    std::string text = ToUtf8(declaration.c_str());
    xmlDocPtr doc = m_ref.state->Doc();
    xmlBufferPtr buffer = xmlBufferCreate();
    if (!buffer) return text;
    // With an encoding named, non-ASCII text is written as UTF-8, not as references.
    const xmlChar* encoding = doc->encoding;
    // Changes the shared document for a moment, although the method is const. The old pointer must
    // be put back on each way out, or libxml2 would later try to free this literal with the
    // document; that is why the loop below breaks instead of returning.
    doc->encoding = BAD_CAST "UTF-8";
    for (xmlNodePtr child = doc->children; child; child = child->next) {
        // Each child gets its own context because closing it flushes the output to the buffer; the
        // line break added directly to the buffer then lands after the node's text.
        xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer, "UTF-8", XML_SAVE_NO_DECL | XML_SAVE_AS_XML);
        if (!save) break;
        xmlSaveTree(save, child);
        xmlSaveClose(save);
        xmlBufferCCat(buffer, "\r\n");
    }
    doc->encoding = encoding;
    text.append(reinterpret_cast<const char*>(xmlBufferContent(buffer)), size_t(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return text;
}

HRESULT Document::save(VARIANT destination)
{
    std::string text = SavedText();
    if (destination.vt == VT_UNKNOWN && destination.punkVal) {
        ISequentialStream* stream = nullptr;
        if (FAILED(destination.punkVal->QueryInterface(__uuidof(IStream), reinterpret_cast<void**>(&stream))) &&
            FAILED(destination.punkVal->QueryInterface(__uuidof(ISequentialStream),
                                                       reinterpret_cast<void**>(&stream))))
            return E_INVALIDARG;
        ULONG written = 0;
        HRESULT hr = stream->Write(text.data(), ULONG(text.size()), &written);
        stream->Release();
        // Any success code from the stream, S_FALSE included, is reported as S_OK.
        return FAILED(hr) ? hr : S_OK;
    }
    if (destination.vt == VT_BSTR && destination.bstrVal) {
        std::ofstream file(ToUtf8(destination.bstrVal), std::ios::binary | std::ios::trunc);
        // A file that could not be opened fails here as well, since writing to a stream in a
        // failed state does nothing; both cases give E_ACCESSDENIED.
        if (!file.write(text.data(), std::streamsize(text.size()))) return E_ACCESSDENIED;
        return S_OK;
    }
    return E_INVALIDARG;
}

HRESULT Document::cloneNode(VARIANT_BOOL deep, IXMLDOMNode** clone)
{
    if (!clone) return E_INVALIDARG;
    *clone = nullptr;
    xmlDocPtr copy = deep ? xmlCopyDoc(m_ref.state->Doc(), 1) : xmlNewDoc(BAD_CAST "1.0");
    if (!copy) return E_OUTOFMEMORY;
    auto state = std::make_shared<DocState>(copy);
    // Attribute order is recorded by node address, and the copied nodes have new addresses, so the
    // entries have to be carried over for the copy.
    if (deep) state->CopyOrderFrom(*m_ref.state, m_ref.state->Doc()->children, copy->children);
    Document* document = new Document();
    document->m_async = m_async;
    document->m_preserveWhiteSpace = m_preserveWhiteSpace;
    document->m_selectionLanguage = m_selectionLanguage;
    document->m_selectionNamespaces = m_selectionNamespaces;
    // Set on the clone's initial empty state on purpose: Install copies the namespaces from the
    // state it replaces. Done after Install, the new state would need them directly; left out,
    // prefixed queries on the clone would lose their bindings.
    document->m_ref.state->selectionNamespaces = m_ref.state->selectionNamespaces;
    document->Install(state);
    *clone = static_cast<IXMLDOMDocument2*>(document);
    return S_OK;
}

HRESULT Document::setProperty(BSTR name, VARIANT value)
{
    std::wstring property(name ? name : L""), text;
    if (property == L"SelectionLanguage") {
        if (FAILED(TextOf(value, &text))) return E_INVALIDARG;
        if (text != L"XPath") return E_FAIL;
        m_selectionLanguage = text;
        return S_OK;
    }
    if (property == L"SelectionNamespaces") {
        if (FAILED(TextOf(value, &text))) return E_INVALIDARG;
        std::vector<std::pair<std::string, std::string>> namespaces;
        // Parsed into a local list, so a malformed value returns E_FAIL with the earlier
        // namespaces still in force. On success the raw text and the pairs change together.
        if (!ParseSelectionNamespaces(ToUtf8(text.c_str()), &namespaces)) return E_FAIL;
        m_selectionNamespaces = text;
        m_ref.state->selectionNamespaces = std::move(namespaces);
        return S_OK;
    }
    // Accepted so that callers setting them carry on, but the value is neither examined nor
    // stored; getProperty answers E_FAIL for these names.
    if (property == L"ProhibitDTD" || property == L"NewParser" || property == L"ResolveExternals" ||
        property == L"AllowDocumentFunction" || property == L"AllowXsltScript")
        return S_OK;  // DTDs and external resources are never loaded
    return E_FAIL;
}

HRESULT Document::getProperty(BSTR name, VARIANT* value)
{
    if (!value) return E_INVALIDARG;
    // VariantInit does not free what the variant held, so value is purely an output. The caller
    // owns the returned BSTR.
    VariantInit(value);
    std::wstring property(name ? name : L"");
    if (property != L"SelectionLanguage" && property != L"SelectionNamespaces") return E_FAIL;
    value->vt = VT_BSTR;
    value->bstrVal = AllocBstr(property == L"SelectionLanguage" ? m_selectionLanguage : m_selectionNamespaces);
    return S_OK;
}

// The new object starts with one reference and QueryInterface adds the caller's. Releasing the
// first leaves the caller as sole owner, or destroys the object if the interface was refused.
HRESULT CreateDocument(REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    Document* document = new Document();
    HRESULT hr = document->QueryInterface(riid, ppv);
    document->Release();
    return hr;
}

// Exists for its initialiser, which registers the class while this file's statics are being set
// up.
const bool registeredAtLoad = (RegisterMsxmlClasses(), true);

}  // namespace
}  // namespace msxml

void RegisterMsxmlClasses()
{
    // Both the static initialiser above and explicit callers may come here, from any thread; the
    // flag lets the registration run once.
    static std::once_flag once;
    std::call_once(once, [] { RegisterClass(CLSID_DOMDocument60, msxml::CreateDocument); });
}

}  // namespace platform
