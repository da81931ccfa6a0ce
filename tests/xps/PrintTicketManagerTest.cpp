/*
 * Checks how PrintTicketManager builds the job, document and page tickets from the user's ticket,
 * the tickets of the parts and a default ticket. The usual order is Initialize with the user's
 * ticket, then UpdateJobTicket, UpdateDocumentTicket and UpdatePageTicket, widest first, because a
 * narrower result builds on the wider one. Results are read back through GetTicket, either by
 * searching the saved text or by XPath queries. The platform's call log and ticket provider are
 * shared between tests, so SetUp clears the log and a test that replaces the provider puts the old
 * one back.
 */
#include "../foundation/Fakes.h"
#include "FrameworkSelection.h"
#include "TicketFixtures.h"

#include "base/xml/XmlMarger.h"
#include "base/xml/XmlUtility.h"
#include "base/xps/printschema/DefaultPrintTicket.h"
#include "base/xps/printschema/FeatureFamilies.h"
#include "base/xps/printschema/PrintTicketStructureComparator.h"
#include "base/xps/printschema/PrintTicketManager.h"
#include "host/parts/Parts.h"

#include <atlbase.h>
#include <prntvpt.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

using base::xps::printschema::PrintTicketManager;
using fixtures::Feature;
using fixtures::Ticket;

namespace {

// The scope numbers of GetTicket and MergeAndValidate. They run from narrow to wide, so "scope <=
// Document" means the document or the page.
const int Page = 0, Document = 1, Job = 2;
// Used as a plain value that is compared with the token noted in the call log.
const HANDLE UserToken = reinterpret_cast<HANDLE>(0x5150);

host::parts::Bytes BytesOf(const std::string& text)
{
    return std::make_shared<const std::string>(text);
}

// EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void. On
// failure the test is marked failed and goes on with whatever stream holds.
CComPtr<IPrintReadStream> StreamOf(const std::string& text)
{
    CComPtr<IPrintReadStream> stream;
    EXPECT_EQ(host::parts::CreateMemoryReadStream(BytesOf(text), &stream), S_OK);
    return stream;
}

// The text is handed over as bytes, so malformed text can be used to see what the manager makes of
// it.
CComPtr<IPartPrintTicket> TicketPart(const std::string& text)
{
    CComPtr<IUnknown> part;
    part.Attach(host::parts::CreateContentPart(host::parts::PartKind::PrintTicket, L"/Metadata/PT.xml",
                                               "application/vnd.ms-printing.printticket+xml",
                                               host::parts::XpsFlavour::Microsoft, BytesOf(text)));
    CComPtr<IPartPrintTicket> ticket;
    part.QueryInterface(&ticket);
    return ticket;
}

const host::parts::XpsFlavour Xps = host::parts::XpsFlavour::Microsoft;

// An empty text gives a sequence with no ticket at all, so the job ticket comes from the user's
// ticket and the default. That differs from passing Ticket(""), which is a ticket without
// features.
CComPtr<IFixedDocumentSequence> NewSequence(const std::string& ticket = "")
{
    CComPtr<IFixedDocumentSequence> sequence;
    sequence.Attach(host::parts::CreateDocumentSequence(L"/FixedDocSeq.fdseq", Xps));
    if (!ticket.empty()) sequence->SetPrintTicket(TicketPart(ticket));
    return sequence;
}

CComPtr<IFixedDocument> NewDocument(const wchar_t* uri, const std::string& ticket = "")
{
    CComPtr<IFixedDocument> document;
    document.Attach(host::parts::CreateFixedDocument(uri, Xps));
    if (!ticket.empty()) document->SetPrintTicket(TicketPart(ticket));
    return document;
}

// Pages made here share one name; the tests tell them apart by their tickets alone.
CComPtr<IFixedPage> NewPage(const std::string& ticket = "")
{
    CComPtr<IUnknown> part;
    part.Attach(host::parts::CreateContentPart(host::parts::PartKind::Page, L"/Documents/1/Pages/1.fpage",
                                               "application/vnd.ms-package.xps-fixedpage+xml", Xps,
                                               BytesOf("<FixedPage/>")));
    CComPtr<IFixedPage> page;
    part.QueryInterface(&page);
    if (!ticket.empty()) page->SetPrintTicket(TicketPart(ticket));
    return page;
}

// The option chosen for a feature, as the text of its name attribute.
std::wstring OptionOf(IXMLDOMDocument2* ticket, const std::wstring& feature)
{
    std::string text = base::xml::XmlUtility::SaveToString(ticket);
    std::wstring wide(text.begin(), text.end());
    // Matches the whole local name under any prefix, so a ticket written with the prefix "k" is
    // read as well as one with "psk".
    size_t at = wide.find(L":" + feature + L"\"");
    if (at == std::wstring::npos) return L"";
    size_t option = wide.find(L"Option name=\"", at);
    if (option == std::wstring::npos) return L"";
    // 13 is the length of the searched text including its opening quote. The value "psk:Landscape"
    // is then cut to "Landscape".
    option += 13;
    std::wstring name = wide.substr(option, wide.find(L'"', option) - option);
    return name.substr(name.find(L':') + 1);
}

std::wstring Local(const std::wstring& name)
{
    // For a name without a colon, find gives npos, and npos + 1 wraps to 0, so the whole name
    // comes back.
    return name.substr(name.find(L':') + 1);
}

std::wstring Attribute(IXMLDOMNode* node, const wchar_t* name)
{
    CComPtr<IXMLDOMElement> element;
    node->QueryInterface(IID_IXMLDOMElement, reinterpret_cast<void**>(&element));
    VARIANT value;
    VariantInit(&value);
    // getAttribute returns S_FALSE, a success code, when the attribute is missing, so the result
    // is compared with S_OK. A node that is not an element also gives an empty text.
    if (!element || element->getAttribute(CComBSTR(name), &value) != S_OK) return L"";
    std::wstring text = value.bstrVal ? value.bstrVal : L"";
    VariantClear(&value);
    return text;
}

// Relative queries start at context, while the prefix setting belongs to the document, so both are
// passed. A failed query and one without matches both give an empty list.
std::vector<CComPtr<IXMLDOMNode>> Select(IXMLDOMNode* context, IXMLDOMDocument2* document, const wchar_t* query)
{
    // The queries use the psf prefix, which has to be bound on the document before selectNodes can
    // resolve it.
    testsupport::SelectWithFrameworkPrefix(document);
    CComPtr<IXMLDOMNodeList> list;
    std::vector<CComPtr<IXMLDOMNode>> nodes;
    if (FAILED(context->selectNodes(CComBSTR(query), &list)) || !list) return nodes;
    long length = 0;
    list->get_length(&length);
    for (long i = 0; i < length; ++i) {
        CComPtr<IXMLDOMNode> node;
        list->get_item(i, &node);
        nodes.push_back(node);
    }
    return nodes;
}

// The options of each root feature of a ticket, by the feature's local name.
std::map<std::wstring, std::vector<std::wstring>> FeatureOptions(IXMLDOMDocument2* ticket)
{
    std::map<std::wstring, std::vector<std::wstring>> options;
    for (const auto& feature : Select(ticket, ticket, L"/psf:PrintTicket/psf:Feature")) {
        // A second copy of a feature finds the list of the first, so duplicates show up. One copy
        // with one option gives {"", "Landscape"}; two such copies give four entries.
        std::vector<std::wstring>& list = options[Local(Attribute(feature, L"name"))];
        list.push_back(L"");  // marks each copy of the feature
        // Only direct children are taken, so the options of nested features are not mixed in.
        for (const auto& option : Select(feature, ticket, L"psf:Option")) list.push_back(Local(Attribute(option, L"name")));
    }
    return options;
}

// Every root feature of the driver's capabilities with a fixed option (no
// parameters), as a ticket feature, and the option's local name.
std::vector<std::pair<std::wstring, std::wstring>> SettableFeatures(std::string* features)
{
    CComPtr<IXMLDOMDocument2> capabilities;
    base::xml::XmlUtility::LoadFile(std::wstring(BRIX_SOURCE_DIR_W) + L"/driver/default/capabilities.xml", &capabilities);
    std::vector<std::pair<std::wstring, std::wstring>> chosen;
    for (const auto& feature : Select(capabilities, capabilities, L"/*/psf:Feature")) {
        CComPtr<IXMLDOMNode> last;
        // Runs through to the last option that qualifies. An option with a ParameterRef at any
        // depth is left out, because it needs a value that is set elsewhere in the ticket.
        for (const auto& option : Select(feature, capabilities, L"psf:Option[not(.//psf:ParameterRef)]")) last = option;
        // A feature whose options all need parameters cannot be set on its own and is missing from
        // the result.
        if (!last) continue;
        std::wstring name = Attribute(feature, L"name");
        CComBSTR xml;
        last->get_xml(&xml);
        // The option is copied with its whole content, not just its name, so its properties are in
        // the ticket too. Its prefixes must be bound where the text is used, which is why the
        // caller wraps it with PrivateTicket.
        std::wstring text = L"<psf:Feature name=\"" + name + L"\">" + std::wstring(xml) + L"</psf:Feature>";
        // Appends, so after the loop the caller's string holds the features side by side, ready to
        // be the body of one ticket.
        features->append(text.begin(), text.end());
        chosen.emplace_back(Local(name), Local(Attribute(last, L"name")));
    }
    return chosen;
}

// Starts with a space so that it can be inserted right after another attribute.
const std::string PrivateNamespace = " xmlns:ns0000=\"http://schemas.brixdriver.local/2010/printing/printschemakeywords\"";

std::string PrivateTicket(const std::string& features)
{
    std::string text = Ticket(features);
    // Puts the declaration on the root element, in front of its version attribute. If Ticket
    // stopped writing that attribute in this form, find would give npos and insert would throw
    // instead of leaving the prefix unbound.
    return text.insert(text.find(" version=\"1\""), PrivateNamespace);
}

class PrintTicketManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // COM has to be initialized on this thread before the DOM documents below are created.
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        m_printer = fixtures::RegisterDefaultPrinter(L"Ticket Test Printer");
        // Tests that count or inspect calls must see only their own.
        platform::ClearPrintTicketCallLog();
        // The default names a feature that UserTicket does not, so finding JobOutputOptimization
        // in a result shows that the default was merged in.
        std::wstring defaultTicket = Widen(Ticket(Feature("JobOutputOptimization", "None")));
        base::xml::XmlUtility::LoadXml(defaultTicket.c_str(), &m_default);
    }
    void TearDown() override
    {
        // DOM documents must be released before CoUninitialize. The destructors of the members run
        // only after TearDown, which would be too late.
        m_manager.reset();
        m_default.Release();
        platform::UnregisterPrinter(m_printer);
        CoUninitialize();
    }
    static std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

    // May be called again on the same manager: after a failed call, or after a cancel, it starts a
    // new job.
    HRESULT Initialize(const std::string& userTicket)
    {
        CComBSTR printer(L"Ticket Test Printer");
        return m_manager->Initialize(StreamOf(userTicket), printer, UserToken);
    }

    // Reading is not neutral: GetTicket builds a scope that has no ticket yet from the wider one.
    // The reference is not released here, and the tests ask again after an update instead of
    // keeping the pointer.
    IXMLDOMDocument2* TicketOf(int scope)
    {
        IXMLDOMDocument2* ticket = nullptr;
        EXPECT_EQ(m_manager->GetTicket(scope, &ticket), S_OK);
        return ticket;
    }

    HANDLE m_printer = nullptr;
    CComPtr<IXMLDOMDocument2> m_default;
    std::unique_ptr<PrintTicketManager> m_manager = std::make_unique<PrintTicketManager>();
};

// The orientation and the collation are what the part tickets override; the media size shows what
// is passed down untouched.
const std::string UserTicket = Ticket(Feature("PageMediaSize", "ISOA4") + Feature("PageOrientation", "Portrait") +
                                      Feature("JobCollateAllDocuments", "Uncollated"));

TEST_F(PrintTicketManagerTest, ScopesMergeOntoTheirParents)
{
    ASSERT_EQ(Initialize(UserTicket), S_OK);
    CComPtr<IFixedDocumentSequence> sequence = NewSequence(Ticket(Feature("JobCollateAllDocuments", "Collated")));
    ASSERT_EQ(m_manager->UpdateJobTicket(sequence, m_default), S_OK);

    CComPtr<IFixedDocument> document = NewDocument(L"/Documents/1/FixedDoc.fdoc", Ticket(Feature("PageOrientation", "Landscape")));
    ASSERT_EQ(m_manager->UpdateDocumentTicket(document, m_default), S_OK);

    // The sequence's Collated beats the user's Uncollated, while the user's Portrait stays, as the
    // sequence does not name an orientation. The document then overrides Portrait with Landscape
    // and still has the user's media size, two steps up.
    EXPECT_EQ(OptionOf(TicketOf(Job), L"JobCollateAllDocuments"), L"Collated");
    EXPECT_EQ(OptionOf(TicketOf(Job), L"PageOrientation"), L"Portrait");
    EXPECT_EQ(OptionOf(TicketOf(Document), L"PageOrientation"), L"Landscape");
    EXPECT_EQ(OptionOf(TicketOf(Document), L"PageMediaSize"), L"ISOA4");
    // The default ticket completes what nobody named.
    EXPECT_EQ(OptionOf(TicketOf(Document), L"JobOutputOptimization"), L"None");

    // A page without its own ticket: the document's result plus the default.
    IXMLDOMDocument2* documentTicket = TicketOf(Document);
    // Saved before the page ticket is first asked for and compared afterwards. Building the page
    // ticket must work on a copy and leave the document's ticket as it was.
    std::string documentText = base::xml::XmlUtility::SaveToString(documentTicket);
    EXPECT_EQ(OptionOf(TicketOf(Page), L"PageOrientation"), L"Landscape");
    EXPECT_EQ(base::xml::XmlUtility::SaveToString(TicketOf(Document)), documentText);
}

TEST_F(PrintTicketManagerTest, EveryApiCallRunsUnderTheUsersToken)
{
    ASSERT_EQ(Initialize(UserTicket), S_OK);
    CComPtr<IFixedDocumentSequence> sequence = NewSequence(Ticket(Feature("JobCollateAllDocuments", "Collated")));
    ASSERT_EQ(m_manager->UpdateJobTicket(sequence, m_default), S_OK);
    CComPtr<IXMLDOMDocument2> capabilities;
    ASSERT_EQ(m_manager->GetPrintCapabilities(TicketOf(Job), &capabilities), S_OK);
    // Closing is part of the log too, but the loop below skips it, so no token is required for
    // that call.
    m_manager->CloseProvider();
    std::vector<platform::PrintTicketCall> calls = platform::PrintTicketCallLog();
    // Keeps the loop from passing on an empty log. The job merge and the capabilities are certain
    // to need the API.
    ASSERT_GE(calls.size(), 3u);
    for (const auto& call : calls) {
        if (call.function == "PTCloseProvider") continue;
        EXPECT_EQ(call.token, UserToken) << call.function;
    }
    // The manager must take the user's token off the thread again; otherwise later work on this
    // thread would run as that user.
    EXPECT_EQ(platform::CurrentThreadToken(), nullptr);
}

TEST_F(PrintTicketManagerTest, DocumentWithoutTicketStartsFromTheJobTicket)
{
    ASSERT_EQ(Initialize(UserTicket), S_OK);
    CComPtr<IFixedDocumentSequence> sequence = NewSequence();
    ASSERT_EQ(m_manager->UpdateJobTicket(sequence, m_default), S_OK);
    CComPtr<IFixedDocument> first = NewDocument(L"/Documents/1/FixedDoc.fdoc", Ticket(Feature("PageOrientation", "Landscape")));
    ASSERT_EQ(m_manager->UpdateDocumentTicket(first, m_default), S_OK);
    // This read is needed: it makes the manager build a page ticket under the first document,
    // which the second document must then discard.
    ASSERT_EQ(OptionOf(TicketOf(Page), L"PageOrientation"), L"Landscape");

    CComPtr<IFixedDocument> second = NewDocument(L"/Documents/2/FixedDoc.fdoc");
    ASSERT_EQ(m_manager->UpdateDocumentTicket(second, m_default), S_OK);
    // Landscape belonged to the first document only, so the second goes back to the user's
    // Portrait.
    EXPECT_EQ(OptionOf(TicketOf(Document), L"PageOrientation"), L"Portrait");
    // The page ticket of the first document does not outlive it.
    EXPECT_EQ(OptionOf(TicketOf(Page), L"PageOrientation"), L"Portrait");
}

TEST_F(PrintTicketManagerTest, NarrowerTicketsGoWhenAWiderPartBringsItsOwn)
{
    ASSERT_EQ(Initialize(UserTicket), S_OK);
    CComPtr<IFixedDocumentSequence> sequence = NewSequence();
    ASSERT_EQ(m_manager->UpdateJobTicket(sequence, m_default), S_OK);
    CComPtr<IFixedDocument> first = NewDocument(L"/Documents/1/FixedDoc.fdoc");
    ASSERT_EQ(m_manager->UpdateDocumentTicket(first, m_default), S_OK);
    CComPtr<IFixedPage> page = NewPage(Ticket(Feature("PageOrientation", "ReverseLandscape")));
    ASSERT_EQ(m_manager->UpdatePageTicket(page, m_default), S_OK);
    ASSERT_EQ(OptionOf(TicketOf(Page), L"PageOrientation"), L"ReverseLandscape");

    // Names the media but no orientation, so anything other than Portrait on the page below would
    // be left over from the first document's page.
    CComPtr<IFixedDocument> second = NewDocument(L"/Documents/2/FixedDoc.fdoc", Ticket(Feature("PageMediaSize", "NorthAmericaLetter")));
    ASSERT_EQ(m_manager->UpdateDocumentTicket(second, m_default), S_OK);
    EXPECT_EQ(OptionOf(TicketOf(Page), L"PageOrientation"), L"Portrait");
    EXPECT_EQ(OptionOf(TicketOf(Page), L"PageMediaSize"), L"NorthAmericaLetter");
}

TEST_F(PrintTicketManagerTest, TicketsWithOtherPrefixesMerge)
{
    ASSERT_EQ(Initialize(UserTicket), S_OK);
    // The same namespaces under the prefixes f and k. The feature has to be matched with the
    // user's psk:PageOrientation by namespace; matched by prefix, it would not replace Portrait.
    CComPtr<IFixedDocumentSequence> sequence = NewSequence(Ticket(Feature("PageOrientation", "Landscape", "f", "k"), "f", "k"));
    ASSERT_EQ(m_manager->UpdateJobTicket(sequence, m_default), S_OK);
    EXPECT_EQ(OptionOf(TicketOf(Job), L"PageOrientation"), L"Landscape");
}

TEST_F(PrintTicketManagerTest, GetTicketBuildsTheChainAndRefusesUnknownScopes)
{
    IXMLDOMDocument2* ticket = nullptr;
    // Before Initialize there is no user's ticket to start from.
    EXPECT_EQ(m_manager->GetTicket(Page, &ticket), E_PENDING);
    ASSERT_EQ(Initialize(UserTicket), S_OK);
    EXPECT_EQ(m_manager->GetTicket(3, &ticket), E_FAIL);
    EXPECT_EQ(m_manager->GetTicket(Page, nullptr), E_POINTER);
    // No update has been made, so one call has to build the job, document and page tickets in turn
    // from the user's ticket.
    EXPECT_EQ(OptionOf(TicketOf(Page), L"PageMediaSize"), L"ISOA4");
}

TEST_F(PrintTicketManagerTest, MalformedTicketsFail)
{
    // Has to exist before Initialize runs, since it is there to catch what the failure logs.
    fakes::CapturingConsumer log;
    EXPECT_EQ(Initialize("<psf:PrintTicket"), E_FAIL);
    ASSERT_EQ(log.wideEntries.size(), 1u);
    EXPECT_EQ(log.wideEntries[0].first, 2);
    EXPECT_NE(log.wideEntries[0].second.find(L") : ErrorID:"), std::wstring::npos);
    // A failed Initialize does not spoil the manager; the next one with a good ticket succeeds.
    ASSERT_EQ(Initialize(UserTicket), S_OK);
    CComPtr<IFixedDocumentSequence> sequence = NewSequence("not xml");
    EXPECT_EQ(m_manager->UpdateJobTicket(sequence, m_default), E_FAIL);
    EXPECT_EQ(m_manager->UpdateJobTicket(nullptr, m_default), E_POINTER);
    CComBSTR empty(L"");
    EXPECT_EQ(m_manager->Initialize(StreamOf(UserTicket), empty, UserToken), E_INVALIDARG);
}

TEST_F(PrintTicketManagerTest, MergeLogsTicketsVerbatim)
{
    ASSERT_EQ(Initialize(UserTicket), S_OK);
    // Created after Initialize, so it holds only what is logged from here on.
    fakes::CapturingConsumer log;
    CComPtr<IXMLDOMDocument2> delta;
    // The job name contains percent signs. If the ticket's text were used as a format string, "%s"
    // and "%d" would be replaced or read arguments that do not exist.
    base::xml::XmlUtility::LoadXml(Widen(Ticket("<psf:Property name=\"psk:JobName\"><psf:Value xsi:type=\"xsd:string\">100% %s %d</psf:Value></psf:Property>")).c_str(),
                                   &delta);
    ASSERT_EQ(m_manager->MergeAndValidate(Job, delta, nullptr), S_OK);
    EXPECT_TRUE(log.Contains("100% %s %d"));
    EXPECT_TRUE(log.Contains("Base:\n"));
    EXPECT_TRUE(log.Contains("Result:\n"));
}

// Every setting the user's ticket can make reaches the document and page
// tickets, once and with one option, whether or not the document and the page
// bring tickets of their own; a narrower ticket wins where it names a setting.
TEST_F(PrintTicketManagerTest, EveryUserSettingReachesEveryScopeOnce)
{
    std::string features;
    std::vector<std::pair<std::wstring, std::wstring>> chosen = SettableFeatures(&features);
    // A query that found next to nothing would let the loops below pass without checking much.
    ASSERT_GE(chosen.size(), 25u);
    CComPtr<IXMLDOMDocument2> builtIn;
    builtIn.Attach(base::xps::printschema::LoadBuiltInPrintTicket());
    const std::string documentTicket =
        Ticket(Feature("PageMediaSize", "ISOA4") + Feature("PageOutputColor", "Monochrome"));
    const std::string pageTicket = Ticket(Feature("PageOrientation", "ReverseLandscape"));
    for (bool documentHasTicket : {false, true}) {
        for (bool pageHasTicket : {false, true}) {
            SCOPED_TRACE(testing::Message() << "document ticket " << documentHasTicket << ", page ticket " << pageHasTicket);
            // A new manager for each of the four combinations, so no ticket of the previous round
            // can fill a gap.
            m_manager = std::make_unique<PrintTicketManager>();
            // The copied options use the ns0000 prefix, which a plain Ticket does not bind.
            ASSERT_EQ(Initialize(PrivateTicket(features)), S_OK);
            ASSERT_EQ(m_manager->UpdateJobTicket(NewSequence(), builtIn), S_OK);
            ASSERT_EQ(m_manager->UpdateDocumentTicket(
                          NewDocument(L"/Documents/1/FixedDoc.fdoc", documentHasTicket ? documentTicket : ""), builtIn),
                      S_OK);
            ASSERT_EQ(m_manager->UpdatePageTicket(NewPage(pageHasTicket ? pageTicket : ""), builtIn), S_OK);
            std::map<std::wstring, std::wstring> expected(chosen.begin(), chosen.end());
            // The order matters: expected is changed as the scopes get narrower and is not reset,
            // so what the document's ticket overrides stays expected for the page.
            for (int scope : {Job, Document, Page}) {
                if (scope <= Document && documentHasTicket) {
                    expected[L"PageMediaSize"] = L"ISOA4";
                    expected[L"PageOutputColor"] = L"Monochrome";
                }
                // With both tickets present, the page is expected to have ISOA4 and Monochrome
                // from the document, ReverseLandscape from itself and the rest from the user.
                if (scope == Page && pageHasTicket) expected[L"PageOrientation"] = L"ReverseLandscape";
                std::map<std::wstring, std::vector<std::wstring>> options = FeatureOptions(TicketOf(scope));
                for (const auto& setting : expected)
                    EXPECT_EQ(options[setting.first], (std::vector<std::wstring>{L"", setting.second}))
                        << "scope " << scope << ": " << std::string(setting.first.begin(), setting.first.end());
                // Also covers features that only the built-in ticket brings. Two entries are the
                // marker and one option, so a doubled feature or a second option fails.
                for (const auto& feature : options)
                    EXPECT_EQ(feature.second.size(), 2u)
                        << "scope " << scope << ": " << std::string(feature.first.begin(), feature.first.end());
            }
        }
    }
}

// The case seen in the field: the user's compression threshold on a document
// whose ticket names only the media, and on one without a ticket.
TEST_F(PrintTicketManagerTest, JobPropertiesOfTheUserSurviveADocumentTicket)
{
    CComPtr<IXMLDOMDocument2> builtIn;
    builtIn.Attach(base::xps::printschema::LoadBuiltInPrintTicket());
    std::string compress = "<psf:Feature name=\"ns0000:JobCompress\"><psf:Option name=\"ns0000:Type3\">"
                           "<psf:Property name=\"ns0000:Threshold\"><psf:Value xsi:type=\"xsd:integer\">30000"
                           "</psf:Value></psf:Property></psf:Option></psf:Feature>";
    // The empty text makes a document without a ticket, so both ways of getting the job's settings
    // are covered: copied down and merged.
    for (const std::string& documentTicket : {std::string(), Ticket(Feature("PageMediaSize", "ISOA5"))}) {
        m_manager = std::make_unique<PrintTicketManager>();
        ASSERT_EQ(Initialize(PrivateTicket(compress)), S_OK);
        ASSERT_EQ(m_manager->UpdateJobTicket(NewSequence(), builtIn), S_OK);
        ASSERT_EQ(m_manager->UpdateDocumentTicket(NewDocument(L"/Documents/1/FixedDoc.fdoc", documentTicket), builtIn), S_OK);
        ASSERT_EQ(m_manager->UpdatePageTicket(NewPage(), builtIn), S_OK);
        for (int scope : {Document, Page}) {
            std::vector<CComPtr<IXMLDOMNode>> values =
                Select(TicketOf(scope), TicketOf(scope), L"//psf:Feature[@name='ns0000:JobCompress']//psf:Value");
            // The user's threshold, and the default option's alignment, which
            // the user's option does not name.
            ASSERT_EQ(values.size(), 2u) << documentTicket;
            CComBSTR text, alignment;
            // Nodes come in document order: the user's own property first, then the one the
            // default added to the same option.
            values[0]->get_text(&text);
            values[1]->get_text(&alignment);
            EXPECT_EQ(std::wstring(text), L"30000") << documentTicket;
            EXPECT_EQ(std::wstring(alignment), L"8") << documentTicket;
            // The default's property must go into the user's option. Adding it as an option of its
            // own would give a third entry here.
            EXPECT_EQ(FeatureOptions(TicketOf(scope))[L"JobCompress"], (std::vector<std::wstring>{L"", L"Type3"}));
        }
    }
}

// The setting of a feature with keywords of several scopes, as a root element.
std::string FamilySetting(const std::wstring& wideKeyword)
{
    const std::string keyword(wideKeyword.begin(), wideKeyword.end());
    // Copies are set by a parameter with a number, not by a feature with options.
    if (keyword.find("Copies") != std::string::npos)
        return "<psf:ParameterInit name=\"psk:" + keyword + "\"><psf:Value xsi:type=\"xsd:integer\">2</psf:Value>"
               "</psf:ParameterInit>";
    // This option is in the private namespace, so the setting can only be used inside
    // PrivateTicket.
    if (keyword.find("PrintableMediaSize") != std::string::npos)
        return Feature(keyword, "PrintableMediaSize", "psf", "ns0000");
    // Matching on a part of the keyword gives the same option to the job, document and page
    // keywords of a feature.
    for (const auto& option : {std::make_pair("Collate", "Uncollated"), std::make_pair("Duplex", "TwoSidedLongEdge"),
                               std::make_pair("InputBin", "Manual"), std::make_pair("MediaType", "Bond")})
        if (keyword.find(option.first) != std::string::npos) return Feature(keyword, option.second);
    // For the remaining keywords the option has no name; its value is in the scored property.
    return "<psf:Feature name=\"psk:" + keyword + "\"><psf:Option><psf:ScoredProperty name=\"psk:PagesPerSheet\">"
           "<psf:Value xsi:type=\"xsd:integer\">2</psf:Value></psf:ScoredProperty></psf:Option></psf:Feature>";
}

// The local names of a ticket's root features and parameters.
std::vector<std::wstring> RootNames(IXMLDOMDocument2* ticket)
{
    std::vector<std::wstring> names;
    // The star takes features and parameters alike, which the copies setting needs, as it is a
    // ParameterInit.
    for (const auto& node : Select(ticket, ticket, L"/psf:PrintTicket/*")) names.push_back(Local(Attribute(node, L"name")));
    return names;
}

bool Holds(IXMLDOMDocument2* ticket, const std::wstring& keyword)
{
    std::vector<std::wstring> names = RootNames(ticket);
    // Compares whole names, so the job's keyword of a feature does not pass for the page's.
    return std::find(names.begin(), names.end(), keyword) != names.end();
}

// The scope rule, over every feature with keywords of several scopes: a part
// whose ticket names the feature under its own keyword keeps it, and no wider
// keyword of the feature (which the readers would take first) comes into its
// result, neither from the parent's result nor from the default ticket; a
// part that does not name it gets the wider setting.
TEST_F(PrintTicketManagerTest, APartsOwnSettingOfAFeatureKeepsOutItsWiderKeywords)
{
    const auto& families = base::xps::printschema::ScopeKeywordFamilies();
    // Pins the number of families, so that a new one is not tested until FamilySetting has been
    // looked at for it.
    ASSERT_EQ(families.size(), 7u);
    for (const auto& family : families) {
        ASSERT_GE(family.size(), 2u);
        // A family lists its keywords from wide to narrow. Three keywords give the pairs 0-1, 0-2
        // and 1-2, and each pair runs twice, with the wide setting from the user and from the
        // default.
        for (size_t wider = 0; wider + 1 < family.size(); ++wider) {
            for (size_t narrower = wider + 1; narrower < family.size(); ++narrower) {
                for (bool fromDefault : {false, true}) {
                    const std::wstring& own = family[narrower];
                    const std::wstring& wide = family[wider];
                    SCOPED_TRACE(testing::Message() << std::string(own.begin(), own.end()) << " under "
                                                    << std::string(wide.begin(), wide.end())
                                                    << (fromDefault ? " of the default" : " of the user"));
                    const std::string wideSetting = FamilySetting(wide), ownSetting = FamilySetting(own);
                    // A keyword starts with the name of its scope. Those starting with Page go on
                    // the page's ticket, the others on the document's.
                    const bool onPage = own.compare(0, 4, L"Page") == 0;
                    CComPtr<IXMLDOMDocument2> defaultTicket;
                    // When the user's ticket has the wide setting, the default is a valid ticket
                    // without features, so only one source can bring the wide keyword in.
                    base::xml::XmlUtility::LoadXml(Widen(PrivateTicket(fromDefault ? wideSetting : "")).c_str(),
                                                   &defaultTicket);
                    m_manager = std::make_unique<PrintTicketManager>();
                    ASSERT_EQ(Initialize(PrivateTicket(fromDefault ? "" : wideSetting)), S_OK);
                    ASSERT_EQ(m_manager->UpdateJobTicket(NewSequence(), defaultTicket), S_OK);
                    ASSERT_EQ(m_manager->UpdateDocumentTicket(
                                  NewDocument(L"/Documents/1/FixedDoc.fdoc", onPage ? "" : PrivateTicket(ownSetting)),
                                  defaultTicket),
                              S_OK);
                    // If the document names the feature, the page gets a ticket about something
                    // else. It is then merged rather than copied, and the default gets another
                    // chance to bring the wide keyword back.
                    ASSERT_EQ(m_manager->UpdatePageTicket(
                                  NewPage(PrivateTicket(onPage ? ownSetting : Feature("PageOrientation", "Landscape"))),
                                  defaultTicket),
                              S_OK);
                    // A setting on the document is inherited by the page, so both are checked. A
                    // setting on the page says nothing about the document.
                    for (int scope : onPage ? std::vector<int>{Page} : std::vector<int>{Document, Page}) {
                        EXPECT_TRUE(Holds(TicketOf(scope), own)) << "scope " << scope;
                        // Checks each wider keyword of the family, not just the one that was set.
                        for (size_t other = 0; other < narrower; ++other)
                            EXPECT_FALSE(Holds(TicketOf(scope), family[other])) << "scope " << scope;
                    }
                    // The document, which does not name the feature, gets the wider setting.
                    if (onPage) {
                        // Shows that the wide setting did arrive. Without this, the checks above
                        // would also pass if it had been lost on the way.
                        EXPECT_TRUE(Holds(TicketOf(Document), wide));
                    }
                }
            }
        }
    }
}

TEST_F(PrintTicketManagerTest, EmptyUserTicketIsCompletedByTheDefault)
{
    CComPtr<IXMLDOMDocument2> builtIn;
    builtIn.Attach(base::xps::printschema::LoadBuiltInPrintTicket());
    // A well-formed ticket with no features, so what the results contain comes from the built-in
    // ticket or the page's own.
    ASSERT_EQ(Initialize(Ticket("")), S_OK);
    ASSERT_EQ(m_manager->UpdateJobTicket(NewSequence(), builtIn), S_OK);
    ASSERT_EQ(m_manager->UpdateDocumentTicket(NewDocument(L"/Documents/1/FixedDoc.fdoc"), builtIn), S_OK);
    ASSERT_EQ(m_manager->UpdatePageTicket(NewPage(Ticket(Feature("PageOrientation", "Landscape"))), builtIn), S_OK);
    // The job and the document bring no ticket while the page does, so the default has to reach
    // both kinds, and only once in each.
    for (int scope : {Job, Document, Page}) {
        std::map<std::wstring, std::vector<std::wstring>> options = FeatureOptions(TicketOf(scope));
        EXPECT_EQ(options[L"PagePrintableMediaSize"], (std::vector<std::wstring>{L"", L"PrintableMediaSize"})) << scope;
        EXPECT_EQ(options[L"JobBrixType"], (std::vector<std::wstring>{L"", L"Type6"})) << scope;
    }
}

// Pages without tickets get copies of one merge: each equal to what the merge
// gives, each a document of its own.
TEST_F(PrintTicketManagerTest, InheritedTicketsAreCopiesOfOneMerge)
{
    ASSERT_EQ(Initialize(UserTicket), S_OK);
    ASSERT_EQ(m_manager->UpdateJobTicket(NewSequence(), m_default), S_OK);
    CComPtr<IFixedDocument> document = NewDocument(L"/Documents/1/FixedDoc.fdoc", Ticket(Feature("PageOrientation", "Landscape")));
    ASSERT_EQ(m_manager->UpdateDocumentTicket(document, m_default), S_OK);
    // What a page without ticket gets, merged by hand.
    CComPtr<IXMLDOMDocument2> fresh;
    // A clone, because Merge below changes the document it completes, and the manager's own
    // document ticket must stay as it is.
    ASSERT_EQ(PrintTicketManager::CloneTicket(TicketOf(Document), &fresh), S_OK);
    base::xps::printschema::PrintTicketStructureComparator comparator;
    // Fills the gaps in fresh from the default; what fresh already names stays.
    base::xml::XmlMarger(comparator).Merge(m_default, fresh);
    ASSERT_EQ(m_manager->UpdatePageTicket(NewPage(), m_default), S_OK);
    std::string first = base::xml::XmlUtility::SaveToString(TicketOf(Page));
    EXPECT_EQ(first, base::xml::XmlUtility::SaveToString(fresh));
    // Rules out that both sides are equal only because neither has the default merged in.
    EXPECT_NE(first.find("JobOutputOptimization"), std::string::npos);
    CComPtr<IXMLDOMNode> removed, root;
    TicketOf(Page)->get_firstChild(&root);
    // Empties the first page's ticket. If the manager had handed out its kept merge instead of a
    // copy, pages 2 and 3 would come out empty too.
    TicketOf(Page)->removeChild(root, &removed);  // a filter's own copy
    for (int page = 2; page <= 3; ++page) {
        ASSERT_EQ(m_manager->UpdatePageTicket(NewPage(), m_default), S_OK);
        EXPECT_EQ(base::xml::XmlUtility::SaveToString(TicketOf(Page)), first) << page;
    }
    // A new document ticket makes a new merge.
    ASSERT_EQ(m_manager->UpdateDocumentTicket(NewDocument(L"/Documents/2/FixedDoc.fdoc", Ticket(Feature("PageOrientation", "Portrait"))), m_default), S_OK);
    ASSERT_EQ(m_manager->UpdatePageTicket(NewPage(), m_default), S_OK);
    // Landscape here would mean that the merge kept for the first document was used again.
    EXPECT_EQ(OptionOf(TicketOf(Page), L"PageOrientation"), L"Portrait");
}

// The capabilities of a ticket asked about again come from the first answer.
TEST_F(PrintTicketManagerTest, CapabilitiesAreAskedOncePerTicket)
{
    ASSERT_EQ(Initialize(UserTicket), S_OK);
    // The log was cleared in SetUp, so the count covers this test alone. The comparison adds 1 for
    // a match and 0 otherwise.
    auto asked = [] {
        int count = 0;
        for (const auto& call : platform::PrintTicketCallLog()) count += call.function == "PTGetPrintCapabilities";
        return count;
    };
    std::vector<std::string> answers;
    CComPtr<IXMLDOMDocument2> landscape;
    base::xml::XmlUtility::LoadXml(Widen(Ticket(Feature("PageOrientation", "Landscape"))).c_str(), &landscape);
    // Four questions about two different tickets. The last one asks about the job's ticket after
    // another ticket came in between, so remembering only the latest answer would not be enough.
    for (IXMLDOMDocument2* ticket : {TicketOf(Job), TicketOf(Job), landscape.p, TicketOf(Job)}) {
        CComPtr<IXMLDOMDocument2> capabilities;
        ASSERT_EQ(m_manager->GetPrintCapabilities(ticket, &capabilities), S_OK);
        answers.push_back(base::xml::XmlUtility::SaveToString(capabilities));
    }
    // One call for the job's ticket and one for the landscape ticket.
    EXPECT_EQ(asked(), 2);
    EXPECT_EQ(answers[1], answers[0]);
    EXPECT_EQ(answers[3], answers[0]);
    EXPECT_NE(answers[2].find("psf:PrintCapabilities"), std::string::npos);
}

TEST_F(PrintTicketManagerTest, CancelEndsTheUpdatesOfTheJob)
{
    ASSERT_EQ(Initialize(UserTicket), S_OK);
    m_manager->Cancel();
    // The cancel has to hold for a part with a ticket and, below, for one without.
    EXPECT_EQ(m_manager->UpdateJobTicket(NewSequence(Ticket(Feature("JobCollateAllDocuments", "Collated"))), m_default),
              HRESULT_FROM_WIN32(ERROR_CANCELLED));
    EXPECT_EQ(m_manager->UpdateDocumentTicket(NewDocument(L"/Documents/1/FixedDoc.fdoc"), m_default),
              HRESULT_FROM_WIN32(ERROR_CANCELLED));
    // The cancel applies to the current job only; initializing again clears it, so the same
    // manager can serve the next one.
    ASSERT_EQ(Initialize(UserTicket), S_OK);
    EXPECT_EQ(m_manager->UpdateJobTicket(NewSequence(), m_default), S_OK);
}

// Passes opening and closing on to the real provider, so that Initialize succeeds, and fails the
// two working calls. They fail with different codes, which lets the test tell whose result it
// received.
class FailingProvider : public platform::IPrintTicketProvider {
public:
    explicit FailingProvider(std::shared_ptr<platform::IPrintTicketProvider> inner) : m_inner(std::move(inner)) {}
    HRESULT OpenProvider(PCWSTR name, DWORD version, HPTPROVIDER* provider) override
    {
        return m_inner->OpenProvider(name, version, provider);
    }
    HRESULT CloseProvider(HPTPROVIDER provider) override { return m_inner->CloseProvider(provider); }
    HRESULT MergeAndValidatePrintTicket(HPTPROVIDER, IStream*, IStream*, EPrintTicketScope, IStream*, BSTR*) override
    {
        return E_ACCESSDENIED;
    }
    HRESULT GetPrintCapabilities(HPTPROVIDER, IStream*, IStream*, BSTR*) override { return E_PRINTTICKET_FORMAT; }

private:
    std::shared_ptr<platform::IPrintTicketProvider> m_inner;
};

TEST_F(PrintTicketManagerTest, ApiFailuresReachTheCaller)
{
    // Set before Initialize, so the provider handle is opened through the replacement as well.
    auto previous = platform::SetPrintTicketProvider(std::make_shared<FailingProvider>(platform::DefaultPrintTicketProvider()));
    ASSERT_EQ(Initialize(UserTicket), S_OK);
    CComPtr<IFixedDocumentSequence> sequence = NewSequence(Ticket(Feature("JobCollateAllDocuments", "Collated")));
    EXPECT_EQ(m_manager->UpdateJobTicket(sequence, m_default), E_ACCESSDENIED);
    CComPtr<IXMLDOMDocument2> capabilities;
    // The failed update leaves the job scope usable: TicketOf still expects S_OK and gives a
    // ticket to ask about.
    EXPECT_EQ(m_manager->GetPrintCapabilities(TicketOf(Job), &capabilities), E_PRINTTICKET_FORMAT);
    EXPECT_EQ(capabilities, nullptr);
    // The user's token has to come off the thread on the failing paths too.
    EXPECT_EQ(platform::CurrentThreadToken(), nullptr);
    // The provider is shared by the whole program, so the tests that follow need the earlier one
    // back.
    platform::SetPrintTicketProvider(previous);
}

}  // namespace
