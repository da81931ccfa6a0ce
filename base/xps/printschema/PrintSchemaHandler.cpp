/*
 * Reads, creates and removes the features, properties and parameters of a print ticket held in an
 * MSXML document. Construction discovers the prefixes that the root binds to the schema
 * namespaces, and later queries and names are put together from them. Readers select one node and
 * take the text of its Value child, or follow its ParameterRef to the matching ParameterInit. New
 * subtrees are returned detached for the caller to place, except by AppendScoredProperty. Failures
 * travel as HRESULTs, but construction and GetPrefix throw. The private prefixes are shared by the
 * whole process behind a mutex.
 */
#include "base/xps/printschema/PrintSchemaHandler.h"

#include "base/exception/HresultError.h"
#include "base/xps/printschema/PrintSchemaNamespaces.h"
#include "base/xps/printschema/PrintTicketQueryBuilder.h"

#include <algorithm>
#include <cwchar>
#include <limits>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace base {
namespace xps {
namespace printschema {

namespace {

// A failure code, so that callers testing with FAILED treat a missing node as an error, unlike the
// S_FALSE used by the lower-level helpers.
const HRESULT NotFound = HRESULT(0x80070490);  // HRESULT_FROM_WIN32(ERROR_NOT_FOUND)

// One mutex guards both prefix stores. The stores return bare references, so the lock has to be
// held by whoever calls them.
std::mutex& PrefixMutex()
{
    static std::mutex mutex;
    return mutex;
}
CComBSTR& PrivatePrefixStore()
{
    static CComBSTR prefix;
    return prefix;
}
CComBSTR& FixedPrivatePrefixStore()
{
    static CComBSTR prefix;
    return prefix;
}

std::wstring Text(BSTR text)
{
    // The length comes from the BSTR itself, so embedded null characters survive. A null BSTR
    // becomes an empty string, which means the two cannot be told apart afterwards.
    return text ? std::wstring(text, SysStringLen(text)) : std::wstring();
}

// The variant only borrows the string. The caller keeps the BSTR alive while the variant is in use
// and must not call VariantClear on it, which would free the string a second time.
VARIANT BstrVariant(BSTR text)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = text;
    return value;
}

// Saturates at the limits of int, so that a count past 32 bits stays the
// largest count rather than wrapping.
int ToInteger(const std::wstring& text)
{
    // Parsing stops at the first character that is not part of a number: "12.7" gives 12 and text
    // without a leading number gives 0, with no error reported.
    long long value = std::wcstoll(text.c_str(), nullptr, 10);
    return int(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::wstring FormatInteger(int value)
{
    // The longest value, -2147483648, needs 11 characters and the terminator, so 16 is enough.
    wchar_t buffer[16];
    std::swprintf(buffer, 16, L"%i", value);
    return buffer;
}

}  // namespace

// --- prefix store --------------------------------------------------------------------

void PrintSchemaHandler::SetPrivatePrefix(BSTR prefix)
{
    // The colon is stored with the prefix, so names are formed by plain concatenation: "ns0000" is
    // kept as "ns0000:". A null or empty argument clears the store.
    std::wstring text = (prefix && *prefix) ? std::wstring(prefix) + L":" : std::wstring();
    std::lock_guard<std::mutex> lock(PrefixMutex());
    PrivatePrefixStore() = text.c_str();
}

CComBSTR PrintSchemaHandler::GetPrivatePrefix()
{
    // The returned copy is made before the lock is released, so a later change of the store does
    // not affect it.
    std::lock_guard<std::mutex> lock(PrefixMutex());
    return PrivatePrefixStore();
}

void PrintSchemaHandler::SetFixedPrivatePrefix()
{
    std::lock_guard<std::mutex> lock(PrefixMutex());
    // Rewritten with the same text by each new handler, so repeating the call changes nothing.
    FixedPrivatePrefixStore() = L"ns0000:";
}

CComBSTR PrintSchemaHandler::GetFixedPrivatePrefix()
{
    std::lock_guard<std::mutex> lock(PrefixMutex());
    return FixedPrivatePrefixStore();
}

// --- construction --------------------------------------------------------------------

PrintSchemaHandler::PrintSchemaHandler(const wchar_t* rootName, IXMLDOMDocument2* pDocument)
    : m_pDocument(pDocument), m_rootName(rootName ? rootName : L"")
{
    // Tested before AddRef, so a null document ends here and nothing has to be released.
    if (!m_pDocument) BASE_THROW_HR(E_PENDING);
    m_pDocument->AddRef();
    try {
        Prepare();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the reference
        // taken above is given back here.
        m_pDocument->Release();
        throw;
    }
}

PrintSchemaHandler::~PrintSchemaHandler()
{
    m_pDocument->Release();
}

void PrintSchemaHandler::Prepare()
{
    // The temporary strings live until the end of the full expression, which covers the
    // setProperty call that borrows them through the variant.
    BASE_THROW_IF_FAILED(m_pDocument->setProperty(CComBSTR(L"SelectionLanguage"), BstrVariant(CComBSTR(L"XPath"))));
    // The document's own prefix is not known yet, so "psf" is bound provisionally for the "//psf:"
    // query that FindSchemaRoot may need.
    SetSelectionNamespace(L"psf");
    const std::pair<const wchar_t*, std::wstring*> discoveries[] = {
        {PrintSchemaNamespaces::Framework, &m_psfPrefix},
        {PrintSchemaNamespaces::Keywords, &m_pskPrefix},
        {PrintSchemaNamespaces::SchemaInstance, &m_xsiPrefix},
        {PrintSchemaNamespaces::Schema, &m_xsdPrefix},
    };
    CComPtr<IXMLDOMNode> root;
    BASE_THROW_IF_FAILED(FindSchemaRoot(&root));
    // A namespace that the root does not bind gives S_FALSE, which is no failure, and leaves its
    // prefix empty. With no root at all the four prefixes stay empty and the check of the
    // framework prefix below throws.
    for (const auto& discovery : discoveries)
        BASE_THROW_IF_FAILED(root ? FindPrefixOn(root, discovery.first, discovery.second) : S_FALSE);
    // The default fills only an empty store, so a prefix set earlier is kept. GetPrefix refuses to
    // work while the private prefix is empty.
    if (GetPrivatePrefix().Length() == 0) SetPrivatePrefix(CComBSTR(L"ns0000"));
    SetFixedPrivatePrefix();
    // The framework prefix is the one prefix a ticket must supply. "psf:" has its colon at 3 and
    // yields "psf"; an empty prefix has no colon and is refused.
    size_t colon = m_psfPrefix.find(L':');
    if (colon == std::wstring::npos || colon == 0) BASE_THROW_HR(E_FAIL);
    // From here on the queries use the document's own prefix. This has to precede
    // ChooseKeywordsPrefix, whose root lookup goes through SelectRoot and a query with that
    // prefix.
    SetSelectionNamespace(m_psfPrefix.substr(0, colon));
    if (m_pskPrefix.empty()) ChooseKeywordsPrefix();
}

// A ticket whose root does not bind the keywords namespace (an empty part
// ticket, or one that declares it further down) gets "psk", or "psk1", ...
// where the root binds "psk" to another namespace. The root is not changed
// until something is written (DeclareKeywordsPrefix), so reading stays
// read-only.
void PrintSchemaHandler::ChooseKeywordsPrefix()
{
    std::wstring prefix = L"psk";
    // Tries names until one is free: a root that binds both "psk" and "psk1" leads to "psk2".
    for (int n = 1; RootDeclaresPrefix(prefix); ++n) prefix = L"psk" + std::to_wstring(n);
    m_pskPrefix = prefix + L":";
    m_pskUndeclared = true;
}

bool PrintSchemaHandler::RootDeclaresPrefix(const std::wstring& prefix)
{
    CComPtr<IXMLDOMNode> root;
    if (FAILED(SelectRoot(&root)) || !root) return false;
    CComPtr<IXMLDOMElement> element;
    if (FAILED(root->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element)))) return false;
    VARIANT value;
    VariantInit(&value);
    // getAttribute returns S_OK only for an attribute that is present; an absent one gives
    // S_FALSE. The URI it is bound to is not looked at, as any binding makes the prefix unusable.
    bool declared = element->getAttribute(CComBSTR((L"xmlns:" + prefix).c_str()), &value) == S_OK;
    VariantClear(&value);
    return declared;
}

// Every name this handler writes may carry the keywords prefix, and the
// readers resolve it by namespace: declare it on the root before the first
// node is created.
HRESULT PrintSchemaHandler::DeclareKeywordsPrefix()
{
    // The flag is set only by ChooseKeywordsPrefix, so a ticket that came with its own keywords
    // prefix is left alone.
    if (!m_pskUndeclared) return S_OK;
    CComPtr<IXMLDOMNode> root;
    HRESULT hr = SelectRoot(&root);
    if (FAILED(hr)) return hr;
    if (!root) return E_FAIL;
    CComPtr<IXMLDOMElement> element;
    if (FAILED(hr = root->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element)))) return hr;
    // Drops the stored colon: "psk:" gives the attribute name "xmlns:psk".
    std::wstring name = L"xmlns:" + m_pskPrefix.substr(0, m_pskPrefix.size() - 1);
    CComBSTR uri(PrintSchemaNamespaces::Keywords);
    VARIANT value = BstrVariant(uri);
    if (FAILED(hr = element->setAttribute(CComBSTR(name.c_str()), value))) return hr;
    // Cleared only once the attribute is set, so after a failure the next creation tries again.
    m_pskUndeclared = false;
    return S_OK;
}

void PrintSchemaHandler::SetSelectionNamespace(const std::wstring& prefix)
{
    std::wstring declaration = L"xmlns:" + prefix + L"='" + PrintSchemaNamespaces::Framework + L"'";
    CComBSTR text(declaration.c_str());
    // Setting this property replaces the earlier list of bindings, so just one framework prefix is
    // in force at a time.
    BASE_THROW_IF_FAILED(m_pDocument->setProperty(CComBSTR(L"SelectionNamespaces"), BstrVariant(text)));
}

// --- prefixes ------------------------------------------------------------------------

HRESULT PrintSchemaHandler::FindNamespacePrefix(const wchar_t* uri, std::wstring* pPrefix)
{
    // Returns S_OK with the prefix including its colon, or S_FALSE with the output unchanged where
    // the root does not bind the URI.
    if (!pPrefix) return E_POINTER;
    if (!uri || !*uri) return E_INVALIDARG;
    CComPtr<IXMLDOMNode> root;
    HRESULT hr = FindSchemaRoot(&root);
    if (FAILED(hr)) return hr;
    return root ? FindPrefixOn(root, uri, pPrefix) : S_FALSE;
}

// The first framework element of the root's name in document order: the
// document element when it is one (as in every ticket and capabilities
// document), else what "//psf:<root>" selects.
HRESULT PrintSchemaHandler::FindSchemaRoot(IXMLDOMNode** ppRoot)
{
    *ppRoot = nullptr;
    CComPtr<IXMLDOMElement> element;
    HRESULT hr = m_pDocument->get_documentElement(&element);
    if (FAILED(hr)) return hr;
    if (element) {
        CComBSTR uri, name;
        if (FAILED(hr = element->get_namespaceURI(&uri)) || FAILED(hr = element->get_baseName(&name))) return hr;
        // Compares namespace and local name, not the qualified name, so a document with any prefix
        // for the framework namespace is recognised.
        if (Text(uri) == PrintSchemaNamespaces::Framework && Text(name) == m_rootName) {
            *ppRoot = element.Detach();
            return S_OK;
        }
    }
    return m_pDocument->selectSingleNode(CComBSTR((L"//psf:" + m_rootName).c_str()), ppRoot);
}

HRESULT PrintSchemaHandler::FindPrefixOn(IXMLDOMNode* pRoot, const wchar_t* uri, std::wstring* pPrefix)
{
    if (!pPrefix) return E_POINTER;
    if (!uri || !*uri) return E_INVALIDARG;
    CComPtr<IXMLDOMNamedNodeMap> attributes;
    HRESULT hr = pRoot->get_attributes(&attributes);
    if (FAILED(hr) || !attributes) return FAILED(hr) ? hr : S_FALSE;
    long length = 0;
    hr = attributes->get_length(&length);
    if (FAILED(hr)) return hr;
    for (long i = 0; i < length; ++i) {
        CComPtr<IXMLDOMNode> attribute;
        CComBSTR name, value;
        if (FAILED(hr = attributes->get_item(i, &attribute)) || !attribute) return FAILED(hr) ? hr : E_FAIL;
        if (FAILED(hr = attribute->get_text(&value))) return hr;
        // The attribute's value is compared first, as the URI is what is known; the name is
        // fetched only for a match.
        if (Text(value) != uri) continue;
        if (FAILED(hr = attribute->get_nodeName(&name))) return hr;
        std::wstring declared = Text(name);
        // A default declaration, plain xmlns, offers no prefix to build names from and is reported
        // as E_FAIL, not as absent. For "xmlns:psk" the six leading characters are cut and the
        // result is "psk:".
        if (declared.compare(0, 6, L"xmlns:") != 0 || declared.size() == 6) return E_FAIL;
        *pPrefix = declared.substr(6) + L":";
        return S_OK;
    }
    return S_FALSE;
}

std::wstring PrintSchemaHandler::GetPrefix(int namespaceId) const
{
    std::wstring privatePrefix = Text(GetPrivatePrefix());
    // Throws, although the callers return HRESULTs, so an exception can pass through any method
    // that builds a name or query from a namespace id.
    if (m_psfPrefix.empty() || m_pskPrefix.empty() || privatePrefix.empty()) BASE_THROW_HR(E_UNEXPECTED);
    switch (namespaceId) {
    case SchemaNamespace::Psk: return m_pskPrefix;
    case SchemaNamespace::Psf: return m_psfPrefix;
    case SchemaNamespace::Private: return privatePrefix;
    case SchemaNamespace::FixedPrivate: return Text(GetFixedPrivatePrefix());
    default: BASE_THROW_HR(E_INVALIDARG);
    }
}

HRESULT PrintSchemaHandler::StripKnownPrefixes(std::wstring* pName) const
{
    if (!pName) return E_POINTER;
    if (pName->empty()) return E_INVALIDARG;
    // Counts through the namespace ids, so they have to be consecutive from Psk to FixedPrivate;
    // GetPrefix throws for an id it does not know.
    for (int id = SchemaNamespace::Psk; id <= SchemaNamespace::FixedPrivate; ++id) {
        std::wstring prefix = GetPrefix(id);
        size_t at = prefix.empty() ? std::wstring::npos : pName->find(prefix);
        if (at == std::wstring::npos) continue;
        // One prefix at most is removed, then the loop ends: "psk:ISOA4" becomes "ISOA4". A name
        // without a known prefix is returned unchanged with S_OK.
        pName->erase(at, prefix.size());
        break;
    }
    return S_OK;
}

// --- selection -----------------------------------------------------------------------

HRESULT PrintSchemaHandler::SelectSingleNode(const std::wstring& query, IXMLDOMNode** ppNode)
{
    if (!ppNode) return E_POINTER;
    *ppNode = nullptr;
    if (!m_pDocument) return E_PENDING;
    if (query.empty()) return E_INVALIDARG;
    // MSXML answers S_FALSE with a null node when nothing matches, so callers have to test the
    // node as well as the result.
    return m_pDocument->selectSingleNode(CComBSTR(query.c_str()), ppNode);
}

HRESULT PrintSchemaHandler::SelectNodes(const std::wstring& localName, IXMLDOMNodeList** ppList)
{
    if (!ppList) return E_POINTER;
    *ppList = nullptr;
    if (localName.empty()) return E_FAIL;
    // The leading "//" searches the whole document, not just the children of the root.
    return m_pDocument->selectNodes(CComBSTR((L"//" + m_psfPrefix + localName).c_str()), ppList);
}

HRESULT PrintSchemaHandler::NodeExists(const std::wstring& query)
{
    if (query.empty()) return E_INVALIDARG;
    CComPtr<IXMLDOMNode> node;
    HRESULT hr = SelectSingleNode(query, &node);
    if (FAILED(hr)) return hr;
    return node ? S_OK : NotFound;
}

HRESULT PrintSchemaHandler::GetAttribute(const wchar_t* name, IXMLDOMNode* pNode, BSTR* pValue)
{
    if (!pNode || !pValue) return E_POINTER;
    *pValue = nullptr;
    if (!name || !*name) return E_INVALIDARG;
    CComPtr<IXMLDOMElement> element;
    // A node that is not an element has no attributes to offer, which counts as a missing
    // attribute and not as an error.
    if (FAILED(pNode->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element)))) return S_FALSE;
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = element->getAttribute(CComBSTR(name), &value);
    if (FAILED(hr)) return hr;
    if (value.vt != VT_BSTR) return S_FALSE;
    *pValue = value.bstrVal;
    return S_OK;
}

// --- reading -------------------------------------------------------------------------

HRESULT PrintSchemaHandler::ValueOfParameterRef(IXMLDOMNode* pReference, BSTR* pValue)
{
    CComBSTR referenced;
    HRESULT hr = GetAttribute(L"name", pReference, &referenced);
    if (hr != S_OK) return FAILED(hr) ? hr : S_FALSE;
    CComPtr<IXMLDOMNodeList> initializers;
    if (FAILED(hr = SelectNodes(L"ParameterInit", &initializers))) return hr;
    long length = 0;
    if (FAILED(hr = initializers->get_length(&length))) return hr;
    for (long i = 0; i < length; ++i) {
        CComPtr<IXMLDOMNode> initializer;
        CComBSTR name;
        if (FAILED(hr = initializers->get_item(i, &initializer)) || !initializer) return FAILED(hr) ? hr : E_FAIL;
        // Names are compared as written, prefix included, so reference and initializer have to be
        // spelled alike. The first initializer of the name decides, even if it has no Value.
        if (GetAttribute(L"name", initializer, &name) != S_OK || Text(name) != Text(referenced)) continue;
        CComPtr<IXMLDOMNode> value;
        if (FAILED(hr = initializer->selectSingleNode(CComBSTR((m_psfPrefix + L"Value").c_str()), &value))) return hr;
        if (!value) return S_FALSE;
        return value->get_text(pValue);
    }
    return S_FALSE;
}

HRESULT PrintSchemaHandler::ValueOfNode(IXMLDOMNode* pNode, BSTR* pValue)
{
    CComPtr<IXMLDOMNode> value;
    // Looks at direct children only and prefers a literal Value over a ParameterRef. S_FALSE means
    // that neither gave a value.
    HRESULT hr = pNode->selectSingleNode(CComBSTR((m_psfPrefix + L"Value").c_str()), &value);
    if (FAILED(hr)) return hr;
    if (value) return value->get_text(pValue);
    CComPtr<IXMLDOMNode> reference;
    hr = pNode->selectSingleNode(CComBSTR((m_psfPrefix + L"ParameterRef").c_str()), &reference);
    if (FAILED(hr)) return hr;
    if (!reference) return S_FALSE;
    return ValueOfParameterRef(reference, pValue);
}

HRESULT PrintSchemaHandler::GetValueByQuery(const std::wstring& query, BSTR* pValue)
{
    if (!pValue) return E_POINTER;
    // The output must hold null or a valid BSTR on entry, as it is freed here.
    SysFreeString(*pValue);
    *pValue = nullptr;
    if (query.empty()) return E_INVALIDARG;
    CComPtr<IXMLDOMNode> node;
    HRESULT hr = SelectSingleNode(query, &node);
    if (FAILED(hr)) return hr;
    return ValueOfSelected(node, pValue);
}

HRESULT PrintSchemaHandler::ValueOfSelected(IXMLDOMNode* pNode, BSTR* pValue)
{
    if (!pNode) return NotFound;
    CComBSTR value;
    HRESULT hr = ValueOfNode(pNode, &value);
    if (FAILED(hr)) return hr;
    if (hr == S_FALSE && !value) return NotFound;
    // An element with an empty Value succeeds but leaves the output untouched, so a caller finds
    // null there if it passed null in. That separates an empty value (S_OK) from an absent one
    // (NotFound).
    if (value.Length() > 0) *pValue = value.Detach();
    return S_OK;
}

HRESULT PrintSchemaHandler::GetIntegerByQuery(const std::wstring& query, int* pValue)
{
    if (!pValue) return E_POINTER;
    CComBSTR value;
    HRESULT hr = GetValueByQuery(query, &value);
    // An empty value arrives here as success with a null string, which IntegerOf turns into
    // NotFound instead of reading it as 0.
    return FAILED(hr) ? hr : IntegerOf(value, pValue);
}

HRESULT PrintSchemaHandler::GetIntegerOfNode(IXMLDOMNode* pNode, int* pValue)
{
    if (!pValue) return E_POINTER;
    CComBSTR value;
    HRESULT hr = ValueOfSelected(pNode, &value);
    return FAILED(hr) ? hr : IntegerOf(value, pValue);
}

HRESULT PrintSchemaHandler::IntegerOf(const CComBSTR& value, int* pValue)
{
    if (!value) return NotFound;
    *pValue = ToInteger(Text(value));
    return S_OK;
}

HRESULT PrintSchemaHandler::GetOptionName(const std::wstring& feature, std::wstring* pName, int featureNamespace,
                                          int optionNamespace)
{
    if (!pName) return E_POINTER;
    if (feature.empty()) return E_INVALIDARG;
    PrintTicketQueryBuilder builder(m_psfPrefix);
    builder.AddFeature(feature, GetPrefix(featureNamespace));
    // Only the prefix is given, not an option name, because the name is what this method is
    // looking for.
    builder.AddOption(GetPrefix(optionNamespace));
    CComPtr<IXMLDOMNode> node;
    HRESULT hr = SelectSingleNode(builder.Query(), &node);
    if (FAILED(hr)) return hr;
    if (!node) return NotFound;
    CComBSTR name;
    hr = GetAttribute(L"name", node, &name);
    if (FAILED(hr)) return hr;
    // An option without a name attribute is identified by its text instead.
    if (hr == S_FALSE && FAILED(hr = node->get_text(&name))) return hr;
    std::wstring text = Text(name);
    // Works on a local copy, so the caller's string changes only on success. An empty name ends
    // here with E_INVALIDARG.
    hr = StripKnownPrefixes(&text);
    if (FAILED(hr)) return hr;
    *pName = text;
    return S_OK;
}

HRESULT PrintSchemaHandler::StrippedValue(const std::wstring& query, std::wstring* pValue)
{
    if (!pValue) return E_POINTER;
    CComBSTR value;
    HRESULT hr = GetValueByQuery(query, &value);
    if (FAILED(hr)) return hr;
    std::wstring text = Text(value);
    // An empty value fails here with E_INVALIDARG. For the integer readers built on this method,
    // an empty property is therefore a failure, and OutputPaperData treats it like a missing one.
    hr = StripKnownPrefixes(&text);
    if (FAILED(hr)) return hr;
    *pValue = text;
    return S_OK;
}

HRESULT PrintSchemaHandler::GetPropertyValue(const std::wstring& feature, const std::wstring& property,
                                             std::wstring* pValue, int featureNamespace, int propertyNamespace)
{
    PrintTicketQueryBuilder builder(m_psfPrefix);
    builder.AddFeature(feature, GetPrefix(featureNamespace));
    builder.AddProperty(property, GetPrefix(propertyNamespace));
    return StrippedValue(builder.Query(), pValue);
}

HRESULT PrintSchemaHandler::GetPropertyInteger(const std::wstring& feature, const std::wstring& property,
                                               int* pValue, int featureNamespace, int propertyNamespace)
{
    if (!pValue) return E_POINTER;
    std::wstring text;
    HRESULT hr = GetPropertyValue(feature, property, &text, featureNamespace, propertyNamespace);
    // Written only on success, so a default the caller has put in the output survives a missing
    // property.
    if (SUCCEEDED(hr)) *pValue = ToInteger(text);
    return hr;
}

HRESULT PrintSchemaHandler::GetScoredPropertyValue(const std::wstring& feature, const std::wstring& property,
                                                   std::wstring* pValue, int featureNamespace)
{
    PrintTicketQueryBuilder builder(m_psfPrefix);
    builder.AddFeature(feature, GetPrefix(featureNamespace));
    // Scored properties are looked up in the keywords namespace only, so unlike GetPropertyValue
    // there is no namespace parameter for the property.
    builder.AddScoredProperty(property, GetPrefix(SchemaNamespace::Psk));
    return StrippedValue(builder.Query(), pValue);
}

HRESULT PrintSchemaHandler::GetScoredPropertyInteger(const std::wstring& feature, const std::wstring& property,
                                                     int* pValue, int featureNamespace)
{
    if (!pValue) return E_POINTER;
    std::wstring text;
    HRESULT hr = GetScoredPropertyValue(feature, property, &text, featureNamespace);
    if (SUCCEEDED(hr)) *pValue = ToInteger(text);
    return hr;
}

HRESULT PrintSchemaHandler::GetParameterInitValue(const std::wstring& parameter, BSTR* pValue)
{
    PrintTicketQueryBuilder builder(m_psfPrefix);
    builder.AddParameterInit(parameter, GetPrefix(SchemaNamespace::Psk));
    return GetValueByQuery(builder.Query(), pValue);
}

HRESULT PrintSchemaHandler::GetParameterInitInteger(const std::wstring& parameter, int* pValue)
{
    if (!pValue) return E_POINTER;
    CComBSTR value;
    HRESULT hr = GetParameterInitValue(parameter, &value);
    if (FAILED(hr)) return hr;
    if (!value) return NotFound;
    *pValue = ToInteger(Text(value));
    return S_OK;
}

// --- creating ------------------------------------------------------------------------

HRESULT PrintSchemaHandler::CreateElement(const wchar_t* qualifiedName, IXMLDOMElement** ppElement)
{
    if (!ppElement) return E_POINTER;
    *ppElement = nullptr;
    if (!qualifiedName) return E_INVALIDARG;
    // Comes before the node is made, because the names given to it may use the keywords prefix.
    // The flag inside makes later calls cheap.
    HRESULT hr = DeclareKeywordsPrefix();
    if (FAILED(hr)) return hr;
    VARIANT type;
    VariantInit(&type);
    type.vt = VT_I4;
    type.lVal = NODE_ELEMENT;
    CComPtr<IXMLDOMNode> node;
    // The URI is passed with the qualified name, so the element belongs to the framework namespace
    // wherever it is attached later.
    hr = m_pDocument->createNode(type, CComBSTR(qualifiedName), CComBSTR(PrintSchemaNamespaces::Framework),
                                         &node);
    if (FAILED(hr)) return hr;
    return node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(ppElement));
}

HRESULT PrintSchemaHandler::SetAttribute(IXMLDOMElement* pElement, const wchar_t* qualifiedName, const wchar_t* uri,
                                         const wchar_t* value)
{
    if (!pElement || !qualifiedName || !value) return E_INVALIDARG;
    HRESULT hr = DeclareKeywordsPrefix();
    if (FAILED(hr)) return hr;
    VARIANT type;
    VariantInit(&type);
    type.vt = VT_I4;
    type.lVal = NODE_ATTRIBUTE;
    CComPtr<IXMLDOMNode> node;
    // Created through createNode and not setAttribute so that a prefixed name such as xsi:type is
    // bound to its namespace. A null uri stands for no namespace.
    hr = m_pDocument->createNode(type, CComBSTR(qualifiedName), CComBSTR(uri ? uri : L""), &node);
    if (FAILED(hr)) return hr;
    if (FAILED(hr = node->put_text(CComBSTR(value)))) return hr;
    CComPtr<IXMLDOMAttribute> attribute, replaced;
    if (FAILED(hr = node->QueryInterface(__uuidof(IXMLDOMAttribute), reinterpret_cast<void**>(&attribute))))
        return hr;
    // An attribute of the same name is replaced, and the old one is released when the smart
    // pointer goes out of scope.
    return pElement->setAttributeNode(attribute, &replaced);
}

HRESULT PrintSchemaHandler::CreateNamedElement(const wchar_t* localName, const std::wstring& nameValue,
                                               IXMLDOMElement** ppElement)
{
    if (!ppElement) return E_POINTER;
    CComPtr<IXMLDOMElement> element;
    HRESULT hr = CreateElement((m_psfPrefix + localName).c_str(), &element);
    if (FAILED(hr)) return hr;
    // The keyword with its prefix is the text of a plain name attribute. A prefix inside text is
    // not declared by the DOM, which is why the root must already bind it.
    if (FAILED(hr = SetAttribute(element, L"name", nullptr, nameValue.c_str()))) return hr;
    *ppElement = element.Detach();
    return S_OK;
}

HRESULT PrintSchemaHandler::AppendTypedValue(IXMLDOMElement* pParent, const std::wstring& typeName,
                                             const std::wstring& value)
{
    CComPtr<IXMLDOMElement> element;
    HRESULT hr = CreateElement((m_psfPrefix + L"Value").c_str(), &element);
    if (FAILED(hr)) return hr;
    // A root without xsi or xsd declarations: the value names its own.
    std::wstring xsi = m_xsiPrefix.empty() ? L"xsi:" : m_xsiPrefix;
    std::wstring xsd = m_xsdPrefix.empty() ? L"xsd:" : m_xsdPrefix;
    // The xsd prefix occurs only inside the text of the type attribute, so it has to be declared
    // explicitly. The type attribute itself is created with its namespace URI.
    if (m_xsdPrefix.empty())
        hr = SetAttribute(element, L"xmlns:xsd", nullptr, PrintSchemaNamespaces::Schema);
    if (SUCCEEDED(hr))
        hr = SetAttribute(element, (xsi + L"type").c_str(), PrintSchemaNamespaces::SchemaInstance,
                          (xsd + typeName).c_str());
    if (SUCCEEDED(hr)) hr = element->put_text(CComBSTR(value.c_str()));
    CComPtr<IXMLDOMNode> appended;
    // Attached last, so a value that could not be completed does not reach the parent. For the
    // type name "integer" the usual result is xsi:type="xsd:integer".
    if (SUCCEEDED(hr)) hr = pParent->appendChild(element, &appended);
    return hr;
}

HRESULT PrintSchemaHandler::CreatePropertyNode(const std::wstring& localName, int namespaceId,
                                               IXMLDOMElement** ppElement)
{
    return CreateNamedElement(L"Property", GetPrefix(namespaceId) + localName, ppElement);
}

HRESULT PrintSchemaHandler::CreateTypedProperty(const std::wstring& localName, const std::wstring& typeName,
                                                const std::wstring& value, IXMLDOMElement** ppElement,
                                                int namespaceId)
{
    if (!ppElement) return E_POINTER;
    CComPtr<IXMLDOMElement> property;
    HRESULT hr = CreatePropertyNode(localName, namespaceId, &property);
    if (SUCCEEDED(hr)) hr = AppendTypedValue(property, typeName, value);
    // The output is assigned only when the whole property is complete; otherwise the smart pointer
    // releases the partial node.
    if (SUCCEEDED(hr)) *ppElement = property.Detach();
    return hr;
}

HRESULT PrintSchemaHandler::CreateScoredPropertyNode(const std::wstring& localName, IXMLDOMElement** ppElement)
{
    return CreateNamedElement(L"ScoredProperty", GetPrefix(SchemaNamespace::Psk) + localName, ppElement);
}

HRESULT PrintSchemaHandler::CreateTypedScoredProperty(const std::wstring& localName, const std::wstring& typeName,
                                                      const std::wstring& value, IXMLDOMElement** ppElement)
{
    if (!ppElement) return E_POINTER;
    CComPtr<IXMLDOMElement> property;
    HRESULT hr = CreateScoredPropertyNode(localName, &property);
    if (SUCCEEDED(hr)) hr = AppendTypedValue(property, typeName, value);
    if (SUCCEEDED(hr)) *ppElement = property.Detach();
    return hr;
}

HRESULT PrintSchemaHandler::CreateIntegerValueNode(const std::wstring& localName, int value,
                                                   IXMLDOMElement** ppElement)
{
    // For OutputPaperWidth and 210000 this gives a ScoredProperty named with the keywords prefix
    // and holding a Value of type integer with the text 210000. The caller still has to append it.
    return CreateTypedScoredProperty(localName, L"integer", FormatInteger(value), ppElement);
}

HRESULT PrintSchemaHandler::AppendScoredProperty(const std::wstring& localName, IXMLDOMElement* pParent,
                                                 IXMLDOMElement** ppElement)
{
    if (!pParent || !ppElement) return E_POINTER;
    CComPtr<IXMLDOMElement> property;
    HRESULT hr = CreateScoredPropertyNode(localName, &property);
    CComPtr<IXMLDOMNode> appended;
    if (SUCCEEDED(hr)) hr = pParent->appendChild(property, &appended);
    // The element is already in the tree at this point; the caller receives an extra reference to
    // it, for example to fill in its value.
    if (SUCCEEDED(hr)) *ppElement = property.Detach();
    return hr;
}

HRESULT PrintSchemaHandler::CreateParameterPair(const std::wstring& localName, const std::wstring& typeName,
                                                const std::wstring& value, IXMLDOMElement** ppReference,
                                                IXMLDOMElement** ppInitializer)
{
    if (!ppReference || !ppInitializer) return E_POINTER;
    // Both nodes get the identical name, the only link between them, which ValueOfParameterRef
    // later matches as text.
    std::wstring name = GetPrefix(SchemaNamespace::Psk) + localName;
    CComPtr<IXMLDOMElement> reference, initializer;
    HRESULT hr = CreateNamedElement(L"ParameterRef", name, &reference);
    if (SUCCEEDED(hr)) hr = CreateNamedElement(L"ParameterInit", name, &initializer);
    if (SUCCEEDED(hr)) hr = AppendTypedValue(initializer, typeName, value);
    // The two outputs are set together or not at all, so a caller does not end up with a reference
    // that lacks its initializer.
    if (FAILED(hr)) return hr;
    *ppReference = reference.Detach();
    *ppInitializer = initializer.Detach();
    return S_OK;
}

HRESULT PrintSchemaHandler::SetParameterInitInteger(const std::wstring& localName, int value,
                                                    IXMLDOMElement** ppReference, IXMLDOMElement** ppInitializer)
{
    // Makes a new pair on each call and does not look for an existing initializer of the same
    // name.
    return CreateParameterPair(localName, L"integer", FormatInteger(value), ppReference, ppInitializer);
}

HRESULT PrintSchemaHandler::CreateFeatureWithOption(const std::wstring& feature, int featureNamespace,
                                                    IXMLDOMElement** ppFeature, IXMLDOMElement** ppOption)
{
    if (!ppFeature || !ppOption) return E_POINTER;
    if (feature.empty()) return E_INVALIDARG;
    CComPtr<IXMLDOMElement> featureElement, option;
    HRESULT hr = CreateNamedElement(L"Feature", GetPrefix(featureNamespace) + feature, &featureElement);
    if (SUCCEEDED(hr)) hr = CreateElement((m_psfPrefix + L"Option").c_str(), &option);
    CComPtr<IXMLDOMNode> appended;
    // The option is returned already attached to the feature, without a name; only the feature is
    // left for the caller to place.
    if (SUCCEEDED(hr)) hr = featureElement->appendChild(option, &appended);
    if (FAILED(hr)) return hr;
    *ppFeature = featureElement.Detach();
    *ppOption = option.Detach();
    return S_OK;
}

HRESULT PrintSchemaHandler::CreateFeatureOption(const std::wstring& feature, const std::wstring& option,
                                                int featureNamespace, int optionNamespace,
                                                IXMLDOMElement** ppFeature, IXMLDOMElement** ppOption)
{
    if (!ppFeature || !ppOption) return E_POINTER;
    if (feature.empty() || option.empty()) return E_INVALIDARG;
    std::wstring optionName = GetPrefix(optionNamespace) + option;
    CComPtr<IXMLDOMElement> featureElement, optionElement;
    // The smart pointers hold both elements until the option has its name, so a failure there
    // releases the whole subtree.
    HRESULT hr = CreateFeatureWithOption(feature, featureNamespace, &featureElement, &optionElement);
    if (SUCCEEDED(hr)) hr = SetAttribute(optionElement, L"name", nullptr, optionName.c_str());
    if (FAILED(hr)) return hr;
    *ppFeature = featureElement.Detach();
    *ppOption = optionElement.Detach();
    return S_OK;
}

HRESULT PrintSchemaHandler::SelectRoot(IXMLDOMNode** ppRoot)
{
    // Without a leading "//" the query looks only at the document's direct child, so this finds
    // the root only when it is the document element.
    return m_pDocument->selectSingleNode(CComBSTR((m_psfPrefix + m_rootName).c_str()), ppRoot);
}

HRESULT PrintSchemaHandler::AppendToRoot(const wchar_t* rootName, IXMLDOMNode* pNode)
{
    if (!pNode) return E_POINTER;
    if (!rootName || !*rootName) return E_INVALIDARG;
    CComPtr<IXMLDOMNode> root;
    HRESULT hr = m_pDocument->selectSingleNode(CComBSTR((m_psfPrefix + rootName).c_str()), &root);
    if (FAILED(hr)) return hr;
    if (!root) return E_FAIL;
    CComPtr<IXMLDOMNode> appended;
    // In the DOM, appending a node that already has a parent moves it, it does not copy it.
    return root->appendChild(pNode, &appended);
}

// --- removing ------------------------------------------------------------------------

HRESULT PrintSchemaHandler::RemoveNode(IXMLDOMNode* pNode)
{
    if (!pNode) return E_POINTER;
    CComPtr<IXMLDOMNode> parent;
    HRESULT hr = pNode->get_parentNode(&parent);
    if (FAILED(hr)) return hr;
    // A node that is already detached gives S_FALSE, so removing it twice is no error.
    if (!parent) return S_FALSE;
    CComPtr<IXMLDOMNode> removed;
    hr = parent->removeChild(pNode, &removed);
    if (FAILED(hr)) return hr;
    return removed ? S_OK : E_FAIL;
}

HRESULT PrintSchemaHandler::RemoveAllNodes(IXMLDOMNodeList* pList)
{
    long length = 0;
    HRESULT hr = pList->get_length(&length);
    for (long i = 0; SUCCEEDED(hr) && i < length; ++i) {
        CComPtr<IXMLDOMNode> node;
        hr = pList->get_item(i, &node);
        // The first failure ends the loop, and nodes removed up to then stay removed.
        if (SUCCEEDED(hr) && node) hr = RemoveNode(node);
    }
    return FAILED(hr) ? hr : S_OK;
}

HRESULT PrintSchemaHandler::NamesOf(IXMLDOMNodeList* pNodes, std::vector<std::wstring>* pNames)
{
    long length = 0;
    HRESULT hr = pNodes->get_length(&length);
    for (long i = 0; SUCCEEDED(hr) && i < length; ++i) {
        CComPtr<IXMLDOMNode> node;
        CComBSTR name;
        if (FAILED(hr = pNodes->get_item(i, &node)) || !node) return FAILED(hr) ? hr : E_FAIL;
        if (FAILED(hr = GetAttribute(L"name", node, &name))) return hr;
        // Adds to the list without clearing it, which lets RemoveFeature collect over several
        // features. A node without a name attribute contributes an empty string, and duplicates
        // are kept.
        pNames->push_back(Text(name));
    }
    return FAILED(hr) ? hr : S_OK;
}

// Removes the ParameterInits among the given names that no ParameterRef of the
// document names any longer. ParameterInits that no feature ever referred to
// (copy counts, for instance) are settings of their own and stay. One pass
// over the document's ParameterInits and ParameterRefs.
HRESULT PrintSchemaHandler::RemoveUnreferencedParameterInits(const std::vector<std::wstring>& candidates)
{
    if (candidates.empty()) return S_OK;
    CComPtr<IXMLDOMNodeList> initializers, references;
    HRESULT hr = SelectNodes(L"ParameterInit", &initializers);
    if (FAILED(hr)) return hr;
    // Read from the document as it stands now, so the features being dropped must already be gone;
    // otherwise their own references would keep the initializers.
    if (FAILED(hr = SelectNodes(L"ParameterRef", &references))) return hr;
    std::vector<std::wstring> stillReferenced;
    if (FAILED(hr = NamesOf(references, &stillReferenced))) return hr;
    // Sets make each lookup independent of the number of names and absorb the duplicates that
    // NamesOf leaves in.
    const std::unordered_set<std::wstring> removable(candidates.begin(), candidates.end());
    const std::unordered_set<std::wstring> kept(stillReferenced.begin(), stillReferenced.end());
    long count = 0;
    if (FAILED(hr = initializers->get_length(&count))) return hr;
    for (long i = 0; i < count; ++i) {
        CComPtr<IXMLDOMNode> initializer;
        CComBSTR name;
        if (FAILED(hr = initializers->get_item(i, &initializer)) || !initializer) return FAILED(hr) ? hr : E_FAIL;
        if (FAILED(hr = GetAttribute(L"name", initializer, &name))) return hr;
        const std::wstring text = Text(name);
        // If two features refer to one parameter and only one of them is removed, the name is in
        // both sets and the initializer stays.
        if (removable.count(text) && !kept.count(text) && FAILED(hr = RemoveNode(initializer))) return hr;
    }
    return S_OK;
}

// Every Feature of the name is selected once and removed, then the
// ParameterInits they alone referred to: linear in the ticket's size however
// often the feature occurs.
HRESULT PrintSchemaHandler::RemoveFeature(const std::wstring& feature, int namespaceId)
{
    if (feature.empty()) return E_INVALIDARG;
    PrintTicketQueryBuilder builder(m_psfPrefix);
    builder.AddFeature(feature, GetPrefix(namespaceId));
    CComPtr<IXMLDOMNodeList> features;
    HRESULT hr = m_pDocument->selectNodes(CComBSTR(builder.Query().c_str()), &features);
    if (FAILED(hr)) return hr;
    long count = 0;
    if (features && FAILED(hr = features->get_length(&count))) return hr;
    // Holding the nodes here first means that removing them cannot disturb the enumeration of the
    // list.
    std::vector<CComPtr<IXMLDOMNode>> found;
    for (long i = 0; i < count; ++i) {
        CComPtr<IXMLDOMNode> node;
        if (FAILED(hr = features->get_item(i, &node)) || !node) return FAILED(hr) ? hr : E_FAIL;
        found.push_back(node);
    }
    // The leading dot limits the search to the feature at hand, at any depth; a bare "//" would
    // start from the document root.
    const CComBSTR query((L".//" + m_psfPrefix + L"ParameterRef").c_str());
    std::vector<std::wstring> referenced;
    for (const CComPtr<IXMLDOMNode>& node : found) {
        CComPtr<IXMLDOMNodeList> references;
        if (FAILED(hr = node->selectNodes(query, &references))) return hr;
        if (references && FAILED(hr = NamesOf(references, &referenced))) return hr;
    }
    for (const CComPtr<IXMLDOMNode>& node : found)
        if (FAILED(hr = RemoveNode(node))) return hr;
    // Has to follow the removal of the features, and uses the names gathered before it.
    if (FAILED(hr = RemoveUnreferencedParameterInits(referenced))) return hr;
    // Also the answer when the ticket had no such Feature to begin with, so success here is
    // S_FALSE, and a test for S_OK would misread it.
    return S_FALSE;  // no Feature of the name is left
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
