#include "base/xps/printschema/PrintTicketManager.h"

#include "base/exception/HresultError.h"
#include "base/io/PrintReadStreamToIStream.h"
#include "base/io/PrintReadStreamToSeqStream.h"
#include "base/logging/Log.h"
#include "base/xml/XmlMarger.h"
#include "base/xml/XmlUtility.h"
#include "base/xps/printschema/FeatureFamilies.h"
#include "base/xps/printschema/PrintSchemaNamespaces.h"
#include "base/xps/printschema/PrintTicketStructureComparator.h"

#include <atlbase.h>

#include <new>
#include <set>
#include <vector>

namespace base {
namespace xps {
namespace printschema {

namespace {

const int PageScope = 0;
const int DocumentScope = 1;
const int JobScope = 2;

// A document's stream may have been read before; the API reads from the
// current position.
HRESULT Rewind(IStream* stream)
{
    LARGE_INTEGER start;
    start.QuadPart = 0;
    return stream->Seek(start, STREAM_SEEK_SET, nullptr);
}

void ReleaseTicket(IXMLDOMDocument2*& ticket)
{
    if (ticket) ticket->Release();
    ticket = nullptr;
}

HRESULT ResultOfLastError()
{
    DWORD error = GetLastError();
    return HRESULT(error) > 0 ? HRESULT((error & 0x0000FFFF) | (FACILITY_WIN32 << 16) | 0x80000000u) : HRESULT(error);
}

// Writes a ticket's XML text verbatim under its heading.
void LogTicket(const char* heading, IXMLDOMDocument2* ticket)
{
    logging::Log::WriteText(4, heading);
    logging::Log::WriteError(4, __FILE__, __LINE__, 0, "%s", xml::XmlUtility::SaveToString(ticket).c_str());
}

// Runs a step of the XML library, which reports failures as exceptions, and
// answers its outcome as an HRESULT.
template <class Step>
HRESULT HresultOf(Step step)
{
    try {
        step();
        return S_OK;
    } catch (const exception::HresultError& error) {
        return error.GetHresult();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const std::exception&) {
        return E_FAIL;
    }
}

const HRESULT Cancelled = HRESULT_FROM_WIN32(ERROR_CANCELLED);
// Capabilities answers kept per job; a job asks about a few media sizes.
const size_t KeptCapabilities = 16;

void Replace(IXMLDOMDocument2*& held, IXMLDOMDocument2* given)
{
    if (given) given->AddRef();
    ReleaseTicket(held);
    held = given;
}

HRESULT CreateTicketDocument(IXMLDOMDocument2** document)
{
    return HresultOf([&] { xml::XmlUtility::CreateDocument(document); });
}


typedef std::vector<CComPtr<IXMLDOMNode>> Nodes;

Nodes ChildElements(IXMLDOMNode* parent)
{
    Nodes elements;
    CComPtr<IXMLDOMNode> child;
    BASE_THROW_IF_FAILED(parent->get_firstChild(&child));
    while (child) {
        DOMNodeType type = NODE_INVALID;
        BASE_THROW_IF_FAILED(child->get_nodeType(&type));
        if (type == NODE_ELEMENT) elements.push_back(child);
        CComPtr<IXMLDOMNode> next;
        BASE_THROW_IF_FAILED(child->get_nextSibling(&next));
        child = next;
    }
    return elements;
}

bool IsFramework(IXMLDOMNode* node, const wchar_t* localName)
{
    CComBSTR uri, name;
    BASE_THROW_IF_FAILED(node->get_namespaceURI(&uri));
    BASE_THROW_IF_FAILED(node->get_baseName(&name));
    return uri && name && std::wstring(uri) == PrintSchemaNamespaces::Framework && std::wstring(name) == localName;
}

// The text of the element's name attribute; empty without one.
std::wstring NameText(IXMLDOMNode* node)
{
    CComPtr<IXMLDOMElement> element;
    if (FAILED(node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element))) || !element) return L"";
    VARIANT value;
    VariantInit(&value);
    std::wstring text;
    if (element->getAttribute(CComBSTR(L"name"), &value) == S_OK && value.vt == VT_BSTR && value.bstrVal)
        text = value.bstrVal;
    VariantClear(&value);
    return text;
}

std::wstring LocalPart(const std::wstring& name)
{
    size_t colon = name.find(L':');
    return colon == std::wstring::npos ? name : name.substr(colon + 1);
}

// The features and parameters at the root of a ticket.
Nodes RootSettings(IXMLDOMDocument2* ticket)
{
    Nodes settings;
    CComPtr<IXMLDOMElement> root;
    BASE_THROW_IF_FAILED(ticket->get_documentElement(&root));
    if (!root) return settings;
    for (const CComPtr<IXMLDOMNode>& child : ChildElements(root))
        if (IsFramework(child, L"Feature") || IsFramework(child, L"ParameterInit")) settings.push_back(child);
    return settings;
}

// The keyword families a ticket names under any of their keywords.
std::set<int> NamedFamilies(IXMLDOMDocument2* ticket)
{
    std::set<int> families;
    for (const CComPtr<IXMLDOMNode>& setting : RootSettings(ticket)) {
        int family = FamilyOfKeyword(LocalPart(NameText(setting)));
        if (family >= 0) families.insert(family);
    }
    return families;
}

// Removes from a ticket every setting of the given families.
void RemoveFamilies(IXMLDOMDocument2* ticket, const std::set<int>& families)
{
    for (const CComPtr<IXMLDOMNode>& setting : RootSettings(ticket)) {
        if (!families.count(FamilyOfKeyword(LocalPart(NameText(setting))))) continue;
        CComPtr<IXMLDOMNode> parent, removed;
        BASE_THROW_IF_FAILED(setting->get_parentNode(&parent));
        BASE_THROW_IF_FAILED(parent->removeChild(setting, &removed));
    }
}

IXMLDOMNode* FindNamed(const Nodes& nodes, const wchar_t* kind, const std::wstring& name)
{
    for (const CComPtr<IXMLDOMNode>& node : nodes)
        if (IsFramework(node, kind) && LocalPart(NameText(node)) == name) return node;
    return nullptr;
}

IXMLDOMNode* FirstOption(const Nodes& children)
{
    for (const CComPtr<IXMLDOMNode>& child : children)
        if (IsFramework(child, L"Option")) return child;
    return nullptr;
}

// Where a ticket chose another option of a feature than the default ticket,
// the default option's properties that the chosen option does not carry
// (a compression's threshold and alignment) are added to it.
void CompleteOptionProperties(IXMLDOMDocument2* ticket, IXMLDOMDocument2* defaultTicket)
{
    Nodes features = RootSettings(ticket);
    for (const CComPtr<IXMLDOMNode>& defaultFeature : RootSettings(defaultTicket)) {
        if (!IsFramework(defaultFeature, L"Feature")) continue;
        IXMLDOMNode* feature = FindNamed(features, L"Feature", LocalPart(NameText(defaultFeature)));
        if (!feature) continue;
        Nodes defaultOptions = ChildElements(defaultFeature);
        Nodes options = ChildElements(feature);
        IXMLDOMNode* defaultOption = FirstOption(defaultOptions);
        IXMLDOMNode* option = FirstOption(options);
        if (!option || !defaultOption || LocalPart(NameText(option)) == LocalPart(NameText(defaultOption))) continue;
        Nodes properties = ChildElements(option);
        for (const CComPtr<IXMLDOMNode>& property : ChildElements(defaultOption)) {
            if (!IsFramework(property, L"Property") ||
                FindNamed(properties, L"Property", LocalPart(NameText(property))))
                continue;
            CComPtr<IXMLDOMNode> clone, appended;
            BASE_THROW_IF_FAILED(property->cloneNode(VARIANT_TRUE, &clone));
            BASE_THROW_IF_FAILED(option->appendChild(clone, &appended));
        }
    }
}

}  // namespace

PrintTicketManager::PrintTicketManager() : m_userToken(INVALID_HANDLE_VALUE) {}

PrintTicketManager::~PrintTicketManager()
{
    CloseProvider();
    ReleaseInheritedTickets(JobScope);
    ReleaseCapabilities();
    ReleaseTicket(m_pPageTicket);
    ReleaseTicket(m_pDocumentTicket);
    ReleaseTicket(m_pJobTicket);
    ReleaseTicket(m_pBaseTicket);
}

template <class Step>
HRESULT PrintTicketManager::Impersonated(Step step)
{
    if (!SetThreadToken(nullptr, m_userToken)) return ResultOfLastError();
    HRESULT hr = E_UNEXPECTED;
    try {
        hr = step();
    } catch (...) {
        SetThreadToken(nullptr, nullptr);
        throw;
    }
    SetThreadToken(nullptr, nullptr);
    return hr;
}

HRESULT PrintTicketManager::Initialize(IPrintReadStream* perUserTicket, BSTR printerName, HANDLE userToken)
{
    m_userToken = userToken;
    CloseProvider();
    m_cancelled = false;
    ReleaseCapabilities();
    if (!perUserTicket) return E_POINTER;
    if (!printerName || SysStringLen(printerName) == 0) return E_INVALIDARG;
    return Impersonated([&]() -> HRESULT {
        HRESULT hr = PTOpenProvider(printerName, 1, &m_provider);
        if (FAILED(hr)) return hr;
        CComPtr<IStream> stream;
        stream.Attach(new (std::nothrow) io::PrintReadStreamToIStream(perUserTicket));
        if (!stream) return E_OUTOFMEMORY;
        ReleaseScopeTickets(JobScope);
        ReleaseInheritedTickets(JobScope);
        ReleaseTicket(m_pBaseTicket);
        return LoadTicketFromStream(stream, &m_pBaseTicket);
    });
}

HRESULT PrintTicketManager::CloseProvider()
{
    if (m_provider) PTCloseProvider(m_provider);
    m_provider = nullptr;
    return S_OK;
}

HRESULT PrintTicketManager::LoadBaseTicket(IUnknown* source)
{
    IXMLDOMDocument2* clone = nullptr;
    HRESULT hr = CloneTicket(source, &clone);
    if (FAILED(hr)) return hr;
    ReleaseInheritedTickets(JobScope);
    ReleaseTicket(m_pBaseTicket);
    m_pBaseTicket = clone;
    return S_OK;
}

HRESULT PrintTicketManager::MergeAndValidate(int scope, IXMLDOMDocument2* delta, IXMLDOMDocument2* complement)
{
    ReleaseScopeTickets(scope);
    HRESULT hr = EnsureScopeTickets(scope);
    if (FAILED(hr) || !delta) return hr;
    return MergeTicketWithLog(scope, delta, complement);
}

HRESULT PrintTicketManager::UpdatePageTicket(IFixedPage* page, IXMLDOMDocument2* defaultTicket)
{
    return UpdateScope(page, PageScope, defaultTicket);
}

HRESULT PrintTicketManager::UpdateDocumentTicket(IFixedDocument* document, IXMLDOMDocument2* defaultTicket)
{
    return UpdateScope(document, DocumentScope, defaultTicket);
}

HRESULT PrintTicketManager::UpdateJobTicket(IFixedDocumentSequence* sequence, IXMLDOMDocument2* defaultTicket)
{
    return UpdateScope(sequence, JobScope, defaultTicket);
}

template <class TPart>
HRESULT PrintTicketManager::UpdateScope(TPart* part, int scope, IXMLDOMDocument2* defaultTicket)
{
    if (!part) return E_POINTER;
    if (m_cancelled) return Cancelled;
    CComPtr<IPartPrintTicket> partTicket;
    HRESULT hr = part->GetPrintTicket(&partTicket);
    if (SUCCEEDED(hr) && partTicket) {
        // A part's own ticket starts a new scope: the narrower tickets of the
        // previous part of this scope no longer apply.
        ReleaseScopeTickets(scope);
        return MergePartTicket(partTicket, scope, defaultTicket);
    }
    if (SUCCEEDED(hr) || hr == HRESULT_FROM_WIN32(ERROR_NOT_FOUND)) return InheritTicket(scope, defaultTicket);
    return hr;
}

// A part without a ticket gets its parent's result completed from the default
// ticket. That result stays the same while the parent does, so it is made once
// and every later part of the scope gets a copy of it.
HRESULT PrintTicketManager::InheritTicket(int scope, IXMLDOMDocument2* defaultTicket)
{
    ReleaseScopeTickets(scope);
    IXMLDOMDocument2*& inherited = m_pInheritedTickets[scope];
    // The parents it was made from are still there: they would have taken it
    // with them.
    if (inherited && m_pInheritedDefaults[scope] == defaultTicket) return CloneTicket(inherited, &TicketOf(scope));
    HRESULT hr = EnsureScopeTickets(scope);
    if (SUCCEEDED(hr) && defaultTicket) hr = CompleteFromDefault(TicketOf(scope), defaultTicket);
    if (FAILED(hr)) return hr;
    IXMLDOMDocument2* copy = nullptr;
    if (SUCCEEDED(CloneTicket(TicketOf(scope), &copy))) {
        ReleaseTicket(inherited);
        inherited = copy;
        Replace(m_pInheritedDefaults[scope], defaultTicket);
    }
    return hr;
}

void PrintTicketManager::ReleaseInheritedTickets(int scope)
{
    for (int narrower = PageScope; narrower <= scope; ++narrower) {
        ReleaseTicket(m_pInheritedTickets[narrower]);
        ReleaseTicket(m_pInheritedDefaults[narrower]);
    }
}

void PrintTicketManager::Cancel()
{
    m_cancelled = true;
}

// Merges the source into the receiver node by node; a cancel ends the merge.
HRESULT PrintTicketManager::MergeInto(IXMLDOMDocument2* receiver, IXMLDOMDocument2* source)
{
    return HresultOf([&] {
        PrintTicketStructureComparator comparator;
        xml::XmlMarger marger(comparator);
        marger.SetCancelCheck([this] { return m_cancelled.load(); });
        marger.Merge(source, receiver);
    });
}

// Completes a ticket from a wider one: a feature that the naming ticket (the
// part's own, or the receiver itself) names under any of its scope keywords
// keeps that setting, so the wider ticket's keywords of it (which the readers
// would take first) stay out.
HRESULT PrintTicketManager::CompleteFrom(IXMLDOMDocument2* receiver, IXMLDOMDocument2* source,
                                         IXMLDOMDocument2* naming)
{
    std::set<int> named;
    HRESULT hr = HresultOf([&] { named = NamedFamilies(naming); });
    if (FAILED(hr)) return hr;
    if (named.empty()) return MergeInto(receiver, source);
    IXMLDOMDocument2* trimmed = nullptr;
    if (FAILED(hr = CloneTicket(source, &trimmed))) return hr;
    hr = HresultOf([&] { RemoveFamilies(trimmed, named); });
    if (SUCCEEDED(hr)) hr = MergeInto(receiver, trimmed);
    trimmed->Release();
    return hr;
}

HRESULT PrintTicketManager::CompleteFromDefault(IXMLDOMDocument2* receiver, IXMLDOMDocument2* defaultTicket)
{
    HRESULT hr = CompleteFrom(receiver, defaultTicket, receiver);
    if (SUCCEEDED(hr)) hr = HresultOf([&] { CompleteOptionProperties(receiver, defaultTicket); });
    return hr;
}

HRESULT PrintTicketManager::GetBaseTicket(IXMLDOMDocument2** ticket)
{
    if (!ticket) return E_POINTER;
    *ticket = m_pBaseTicket;
    return S_OK;
}

HRESULT PrintTicketManager::GetTicket(int scope, IXMLDOMDocument2** ticket)
{
    if (!ticket) return E_POINTER;
    *ticket = nullptr;
    if (scope < PageScope || scope > JobScope) return E_FAIL;
    HRESULT hr = EnsureScopeTickets(scope);
    if (FAILED(hr)) return hr;
    *ticket = TicketOf(scope);
    return *ticket ? S_OK : E_FAIL;
}

// The answers of one job are kept as the text the API wrote, by the ticket's
// text: a ticket asked about again is parsed again, not sent to the API. A
// kept text costs no copy of the document, which the one caller (the
// imageable area, kept itself) seldom asks for again.
HRESULT PrintTicketManager::GetPrintCapabilities(IXMLDOMDocument2* ticket, IXMLDOMDocument2** capabilities)
{
    if (!ticket || !capabilities) return E_POINTER;
    *capabilities = nullptr;
    std::string key;
    HRESULT hr = HresultOf([&] { key = xml::XmlUtility::SaveToString(ticket); });
    if (FAILED(hr)) return hr;
    for (const auto& kept : m_capabilities)
        if (kept.first == key) return LoadTicketFromStream(kept.second, capabilities);
    CComPtr<IStream> ticketStream;
    CComPtr<IStream> resultStream;
    hr = ticket->QueryInterface(__uuidof(IStream), reinterpret_cast<void**>(&ticketStream));
    if (FAILED(hr)) return hr;
    // The API writes the capabilities' text; the new document is parsed from it.
    if (FAILED(hr = CreateStreamOnHGlobal(nullptr, TRUE, &resultStream))) return hr;
    if (FAILED(hr = Rewind(ticketStream))) return hr;
    hr = Impersonated([&]() -> HRESULT {
        CComBSTR errorMessage;
        return PTGetPrintCapabilities(m_provider, ticketStream, resultStream, &errorMessage);
    });
    if (FAILED(hr)) return hr;
    if (FAILED(hr = LoadTicketFromStream(resultStream, capabilities))) return hr;
    if (m_capabilities.size() == KeptCapabilities) m_capabilities.pop_front();
    m_capabilities.emplace_back(std::move(key), resultStream);
    return S_OK;
}

void PrintTicketManager::ReleaseCapabilities()
{
    m_capabilities.clear();
    m_imageableAreas.clear();
}

bool PrintTicketManager::FindImageableArea(const std::string& ticketText, std::optional<ImageableArea>* area) const
{
    for (const auto& kept : m_imageableAreas) {
        if (kept.first != ticketText) continue;
        *area = kept.second;
        return true;
    }
    return false;
}

void PrintTicketManager::KeepImageableArea(std::string ticketText, const std::optional<ImageableArea>& area)
{
    if (m_imageableAreas.size() == KeptCapabilities) m_imageableAreas.pop_front();
    m_imageableAreas.emplace_back(std::move(ticketText), area);
}

// Logs why a ticket did not load: line, column, the parser's reason and the
// text around it.
void PrintTicketManager::LogParseError(IXMLDOMDocument2* document)
{
    CComPtr<IXMLDOMParseError> error;
    long code = 0;
    if (FAILED(document->get_parseError(&error)) || !error || FAILED(error->get_errorCode(&code)) || code == 0) return;
    long line = 0, position = 0;
    CComBSTR reason, text;
    error->get_line(&line);
    error->get_linepos(&position);
    error->get_reason(&reason);
    error->get_srcText(&text);
    logging::Log::WriteError(2, BASE_WFILE, __LINE__, int(code), L"(%d,%d) %ls \n %ls", int(line), int(position),
                             reason.m_str ? reason.m_str : L"", text.m_str ? text.m_str : L"");
}

HRESULT PrintTicketManager::LoadTicketFromStream(IStream* stream, IXMLDOMDocument2** ticket)
{
    if (!stream || !ticket) return E_POINTER;
    *ticket = nullptr;
    CComPtr<IXMLDOMDocument2> document;
    HRESULT hr = CreateTicketDocument(&document);
    if (FAILED(hr)) return hr;
    Rewind(stream);
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_UNKNOWN;
    source.punkVal = stream;
    VARIANT_BOOL loaded = VARIANT_FALSE;
    hr = document->load(source, &loaded);
    if (FAILED(hr)) return hr;
    if (loaded != VARIANT_TRUE) {
        LogParseError(document);
        return E_FAIL;
    }
    *ticket = document.Detach();
    return S_OK;
}

HRESULT PrintTicketManager::CloneTicket(IUnknown* source, IXMLDOMDocument2** ticket)
{
    if (!source || !ticket) return E_POINTER;
    *ticket = nullptr;
    CComPtr<IXMLDOMDocument> document;
    if (SUCCEEDED(source->QueryInterface(__uuidof(IXMLDOMDocument), reinterpret_cast<void**>(&document))) &&
        document) {
        CComPtr<IXMLDOMNode> clone;
        HRESULT hr = document->cloneNode(VARIANT_TRUE, &clone);
        if (FAILED(hr)) return hr;
        if (!clone) return E_FAIL;
        return clone->QueryInterface(__uuidof(IXMLDOMDocument2), reinterpret_cast<void**>(ticket));
    }
    CComPtr<IStream> stream;
    HRESULT hr = source->QueryInterface(__uuidof(IStream), reinterpret_cast<void**>(&stream));
    if (FAILED(hr)) return hr;
    return LoadTicketFromStream(stream, ticket);
}

HRESULT PrintTicketManager::EnsureScopeTickets(int scope)
{
    if (!m_pBaseTicket) return E_PENDING;
    HRESULT hr = S_OK;
    if (!m_pJobTicket && scope <= JobScope) hr = CloneTicket(m_pBaseTicket, &m_pJobTicket);
    if (SUCCEEDED(hr) && !m_pDocumentTicket && scope <= DocumentScope)
        hr = CloneTicket(m_pJobTicket, &m_pDocumentTicket);
    if (SUCCEEDED(hr) && !m_pPageTicket && scope <= PageScope) hr = CloneTicket(m_pDocumentTicket, &m_pPageTicket);
    return hr;
}

// The tickets parts of narrower scopes inherited go with their parent.
void PrintTicketManager::ReleaseScopeTickets(int scope)
{
    if (scope > PageScope) ReleaseInheritedTickets(scope - 1);
    if (scope >= PageScope) ReleaseTicket(m_pPageTicket);
    if (scope >= DocumentScope) ReleaseTicket(m_pDocumentTicket);
    if (scope >= JobScope) ReleaseTicket(m_pJobTicket);
}

HRESULT PrintTicketManager::MergePartTicket(IPartPrintTicket* partTicket, int scope, IXMLDOMDocument2* defaultTicket)
{
    CComPtr<IXMLDOMDocument2> ticket;
    HRESULT hr = CreateTicketDocument(&ticket);
    if (FAILED(hr)) return hr;
    CComPtr<IPrintReadStream> stream;
    if (FAILED(hr = partTicket->GetStream(&stream))) return hr;
    CComPtr<ISequentialStream> sequential;
    sequential.Attach(new (std::nothrow) io::PrintReadStreamToSeqStream(stream));
    if (!sequential) return E_OUTOFMEMORY;
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_UNKNOWN;
    source.punkVal = sequential;
    VARIANT_BOOL loaded = VARIANT_FALSE;
    hr = ticket->load(source, &loaded);
    if (SUCCEEDED(hr) && loaded != VARIANT_TRUE) LogParseError(ticket);
    if (FAILED(hr) || loaded != VARIANT_TRUE) return E_FAIL;
    if (m_cancelled) return Cancelled;
    return MergeTicketWithLog(scope, ticket, defaultTicket);
}

HRESULT PrintTicketManager::MergeTicketWithLog(int scope, IXMLDOMDocument2* delta, IXMLDOMDocument2* complement)
{
    if (!delta) return E_POINTER;
    if (scope < PageScope || scope > JobScope) return E_INVALIDARG;
    IXMLDOMDocument2* parent = ParentOf(scope);
    if (!parent) return E_PENDING;
    if (m_cancelled) return Cancelled;
    LogTicket("Base:\n", parent);
    LogTicket("Delta:\n", delta);
    IXMLDOMDocument2* result = nullptr;
    HRESULT hr = CallMergeAndValidate(parent, delta, scope, &result);
    if (FAILED(hr)) return hr;
    if (m_cancelled) {
        result->Release();
        return Cancelled;
    }
    // The API keeps only the names of this scope and narrower ones: what the
    // part's ticket and the wider scopes set for wider scopes comes back from
    // them, the part's own settings first.
    hr = MergeInto(result, delta);
    if (SUCCEEDED(hr)) hr = CompleteFrom(result, parent, delta);
    if (SUCCEEDED(hr) && complement) {
        LogTicket("Complement:\n", complement);
        hr = CompleteFromDefault(result, complement);
    }
    if (FAILED(hr)) {
        result->Release();
        return hr;
    }
    ReleaseTicket(TicketOf(scope));
    TicketOf(scope) = result;
    LogTicket("Result:\n", result);
    return S_OK;
}

HRESULT PrintTicketManager::CallMergeAndValidate(IXMLDOMDocument2* parent, IXMLDOMDocument2* delta, int scope,
                                                 IXMLDOMDocument2** result)
{
    if (!m_provider) return E_PENDING;
    if (!parent || !delta || !result) return E_POINTER;
    CComPtr<IStream> resultStream;
    HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &resultStream);
    if (FAILED(hr)) return hr;
    CComPtr<IStream> parentStream;
    CComPtr<IStream> deltaStream;
    if (FAILED(hr = parent->QueryInterface(__uuidof(IStream), reinterpret_cast<void**>(&parentStream)))) return hr;
    if (FAILED(hr = delta->QueryInterface(__uuidof(IStream), reinterpret_cast<void**>(&deltaStream)))) return hr;
    if (FAILED(hr = Rewind(parentStream)) || FAILED(hr = Rewind(deltaStream))) return hr;
    CComBSTR errorMessage;
    hr = Impersonated([&]() -> HRESULT {
        return PTMergeAndValidatePrintTicket(m_provider, parentStream, deltaStream, EPrintTicketScope(scope),
                                             resultStream, &errorMessage);
    });
    if (FAILED(hr)) {
        // The API's own explanation is worth keeping for diagnosis.
        if (errorMessage.Length())
            logging::Log::WriteError(2, BASE_WFILE, __LINE__, hr, L"PTMergeAndValidatePrintTicket failed with message: %ls",
                                     errorMessage.m_str);
        return hr;
    }
    return LoadTicketFromStream(resultStream, result);
}

IXMLDOMDocument2*& PrintTicketManager::TicketOf(int scope)
{
    return scope == JobScope ? m_pJobTicket : scope == DocumentScope ? m_pDocumentTicket : m_pPageTicket;
}

IXMLDOMDocument2* PrintTicketManager::ParentOf(int scope)
{
    return scope == JobScope ? m_pBaseTicket : scope == DocumentScope ? m_pJobTicket : m_pDocumentTicket;
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
