#include "TestSupport.h"
#include "Tickets.h"

#include "base/xml/XmlMarger.h"
#include "base/xps/printschema/PrintTicketStructureComparator.h"

#include <stdexcept>

using base::xml::XmlMarger;
using base::xps::printschema::PrintTicketHandler;
using base::xps::printschema::PrintTicketStructureComparator;
using namespace testsupport;

namespace {

std::wstring Ticket(const std::wstring& body, const std::wstring& rootExtra = L"")
{
    return L"<psf:PrintTicket xmlns:psf=\"" PSF_URI L"\" xmlns:psk=\"" PSK_URI L"\" xmlns:xsi=\"" XSI_URI
           L"\" xmlns:xsd=\"" XSD_URI L"\"" + rootExtra + L">" + body + L"</psf:PrintTicket>";
}

void Merge(IXMLDOMDocument2* source, IXMLDOMDocument2* receiver)
{
    PrintTicketStructureComparator comparator;
    XmlMarger(comparator).Merge(source, receiver);
}

std::string Body(IXMLDOMDocument2* document)
{
    std::string saved = Save(document);
    size_t start = saved.find('>', saved.find("<psf:PrintTicket")) + 1;
    return saved.substr(start, saved.rfind("</psf:PrintTicket>") - start);
}

}  // namespace

class MergeTest : public PrintSchemaTest {};

TEST_F(MergeTest, Cases)
{
    struct Case {
        const wchar_t* receiver;
        const wchar_t* source;
        const char* merged;
    } cases[] = {
        // A feature the receiver lacks is appended last.
        {L"<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:X\"/></psf:Feature>",
         L"<psf:Feature name=\"psk:B\"><psf:Option name=\"psk:Y\"/></psf:Feature>",
         "<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:X\"/></psf:Feature>"
         "<psf:Feature name=\"psk:B\"><psf:Option name=\"psk:Y\"/></psf:Feature>"},
        // An empty option receives nothing.
        {L"<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:X\"/></psf:Feature>",
         L"<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:X\"><psf:Property name=\"psk:P\"/></psf:Option>"
         L"</psf:Feature>",
         "<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:X\"/></psf:Feature>"},
        // A feature holds one option: the receiver's stays alone.
        {L"<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:X\"/></psf:Feature>",
         L"<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:Y\"><psf:Property name=\"psk:P\"/></psf:Option>"
         L"</psf:Feature>",
         "<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:X\"/></psf:Feature>"},
        // A feature without an option gets the source's.
        {L"<psf:Feature name=\"psk:A\"><psf:Property name=\"psk:Q\"/></psf:Feature>",
         L"<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:Y\"/></psf:Feature>",
         "<psf:Feature name=\"psk:A\"><psf:Property name=\"psk:Q\"/><psf:Option name=\"psk:Y\"/></psf:Feature>"},
        // An empty ticket is completed like any other.
        {L"", L"<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:X\"/></psf:Feature>",
         "<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:X\"/></psf:Feature>"},
        // A private prefix one side leaves undeclared matches the other side's prefix as written...
        {L"<psf:Feature name=\"ns0000:A\" xmlns:ns0000=\"urn:private\"><psf:Option name=\"ns0000:X\"/></psf:Feature>",
         L"<psf:Feature name=\"ns0000:A\"><psf:Option name=\"ns0000:Y\"/></psf:Feature>"
         L"<psf:Feature name=\"ns0000:B\"><psf:Option name=\"ns0000:Z\"/></psf:Feature>",
         "<psf:Feature xmlns:ns0000=\"urn:private\" name=\"ns0000:A\"><psf:Option name=\"ns0000:X\"/></psf:Feature>"
         "<psf:Feature name=\"ns0000:B\"><psf:Option name=\"ns0000:Z\"/></psf:Feature>"},
        {L"<psf:Feature name=\"ns0000:A\"><psf:Option name=\"ns0000:X\"/></psf:Feature>",
         L"<psf:Feature name=\"ns0000:A\" xmlns:ns0000=\"urn:private\"><psf:Option name=\"ns0000:Y\"/></psf:Feature>",
         "<psf:Feature xmlns:ns0000=\"urn:private\" name=\"ns0000:A\"><psf:Option name=\"ns0000:X\"/></psf:Feature>"},
        // ...another prefix for that text does not, nor the same text bound to two namespaces.
        {L"<psf:Feature name=\"ns0001:A\"><psf:Option name=\"ns0001:X\"/></psf:Feature>",
         L"<psf:Feature name=\"ns0000:A\" xmlns:ns0000=\"urn:private\"><psf:Option name=\"ns0000:Y\"/></psf:Feature>",
         "<psf:Feature name=\"ns0001:A\"><psf:Option name=\"ns0001:X\"/></psf:Feature>"
         "<psf:Feature xmlns:ns0000=\"urn:private\" name=\"ns0000:A\"><psf:Option name=\"ns0000:Y\"/></psf:Feature>"},
        {L"<psf:Feature name=\"p:A\" xmlns:p=\"urn:one\"><psf:Option name=\"p:X\"/></psf:Feature>",
         L"<psf:Feature name=\"p:A\" xmlns:p=\"urn:two\"><psf:Option name=\"p:Y\"/></psf:Feature>",
         "<psf:Feature xmlns:p=\"urn:one\" name=\"p:A\"><psf:Option name=\"p:X\"/></psf:Feature>"
         "<psf:Feature xmlns:p=\"urn:two\" name=\"p:A\"><psf:Option name=\"p:Y\"/></psf:Feature>"},
        // A list keeps the receiver's values, as many as it has.
        {L"<psf:Property name=\"psk:L\"><psf:Value>a</psf:Value><psf:Value>b</psf:Value></psf:Property>",
         L"<psf:Property name=\"psk:L\"><psf:Value>x</psf:Value><psf:Value>y</psf:Value><psf:Value>z</psf:Value>"
         L"</psf:Property>",
         "<psf:Property name=\"psk:L\"><psf:Value>a</psf:Value><psf:Value>b</psf:Value></psf:Property>"},
        // Matched values keep the receiver's text.
        {L"<psf:Feature name=\"psk:A\"><psf:Option><psf:Property name=\"psk:P\"><psf:Value>8</psf:Value>"
         L"</psf:Property></psf:Option></psf:Feature>",
         L"<psf:Feature name=\"psk:A\"><psf:Option><psf:Property name=\"psk:P\"><psf:Value>16</psf:Value>"
         L"</psf:Property></psf:Option></psf:Feature>",
         "<psf:Feature name=\"psk:A\"><psf:Option><psf:Property name=\"psk:P\"><psf:Value>8</psf:Value>"
         "</psf:Property></psf:Option></psf:Feature>"},
        // Two source children matching one receiver child are both merged into it, the later last.
        {L"<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:X\"><psf:Property name=\"psk:Keep\"/></psf:Option>"
         L"</psf:Feature>",
         L"<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:X\"><psf:Property name=\"psk:P1\"/></psf:Option>"
         L"</psf:Feature><psf:Feature name=\"psk:A\"><psf:Option name=\"psk:X\"><psf:Property name=\"psk:P2\"/>"
         L"</psf:Option></psf:Feature>",
         "<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:X\"><psf:Property name=\"psk:Keep\"/>"
         "<psf:Property name=\"psk:P1\"/><psf:Property name=\"psk:P2\"/></psf:Option></psf:Feature>"},
    };
    for (const Case& c : cases) {
        auto receiver = Load(Ticket(c.receiver).c_str());
        auto source = Load(Ticket(c.source).c_str());
        Merge(source, receiver);
        EXPECT_EQ(Body(receiver), c.merged) << std::string(c.source, c.source + wcslen(c.source));
    }
}

TEST_F(MergeTest, SourceNamespaceDeclarationWins)
{
    auto receiver = Load(Ticket(L"", L" xmlns:ns0000=\"urn:old\"").c_str());
    auto source = Load(Ticket(L"", L" xmlns:ns0000=\"urn:new\" xmlns:extra=\"urn:extra\"").c_str());
    // An element without children merges nothing: give both a child.
    receiver = Load(Ticket(L"<psf:Feature name=\"psk:A\"/>", L" xmlns:ns0000=\"urn:old\"").c_str());
    source = Load(Ticket(L"<psf:Feature name=\"psk:A\"/>", L" xmlns:ns0000=\"urn:new\" xmlns:extra=\"urn:extra\"").c_str());
    Merge(source, receiver);
    CComPtr<IXMLDOMElement> root;
    ASSERT_EQ(receiver->get_documentElement(&root), S_OK);
    VARIANT value;
    ASSERT_EQ(root->getAttribute(CComBSTR(L"xmlns:ns0000"), &value), S_OK);
    EXPECT_EQ(Text(value.bstrVal), L"urn:new");
    VariantClear(&value);
    ASSERT_EQ(root->getAttribute(CComBSTR(L"xmlns:extra"), &value), S_OK);
    VariantClear(&value);
}

// Two tickets that spell the same namespaces with other prefixes merge element
// by element instead of appending a second root.
TEST_F(MergeTest, OtherPrefixesMergeByNamespace)
{
    auto receiver = Load(tickets::PageTicket);
    auto source = Load(tickets::OtherPrefixPageTicket);
    ASSERT_NO_THROW(Merge(source, receiver));
    EXPECT_EQ(Count(receiver, L"/psf:PrintTicket"), 1);
    // PageMediaSize and PageInputBin matched (keyword names compared by namespace too);
    // JobInputBin and JobCompress were new.
    EXPECT_EQ(Count(receiver, L"//psf:Feature"), 5);
    EXPECT_EQ(Count(receiver, L"//psf:Feature[@name='psk:PageMediaSize']/psf:Option"), 1);
    PrintTicketHandler handler(receiver);
    std::wstring option;
    ASSERT_EQ(handler.GetOptionName(L"PageMediaSize", &option, 0, 0), S_OK);
    EXPECT_EQ(option, L"ISOA4");
    // The result stays well-formed: it loads again.
    std::string saved = Save(receiver);
    EXPECT_NO_THROW(Load(std::wstring(saved.begin(), saved.end()).c_str()));
}

// A merge looks each source child's counterparts up instead of walking the
// receiver for every one: tickets of thousands of features merge at once, and
// a cancel or a ticket beyond any real one ends the merge.
TEST_F(MergeTest, LargeTicketsMergeAndCanBeStopped)
{
    std::wstring features;
    for (int i = 0; i < 1000; ++i)
        features += L"<psf:Feature name=\"psk:F" + std::to_wstring(i) + L"\"><psf:Option name=\"psk:O\"/></psf:Feature>";
    auto receiver = Load(Ticket(features).c_str());
    auto source = Load(Ticket(features + L"<psf:Feature name=\"psk:New\"/>").c_str());
    Merge(source, receiver);
    EXPECT_EQ(Count(receiver, L"/psf:PrintTicket/psf:Feature"), 1001);
    EXPECT_EQ(Count(receiver, L"//psf:Option"), 1000);

    PrintTicketStructureComparator comparator;
    XmlMarger cancelled(comparator);
    cancelled.SetCancelCheck([] { return true; });
    EXPECT_EQ(HresultOf([&] { cancelled.Merge(source, receiver); }), HRESULT_FROM_WIN32(ERROR_CANCELLED));

    // Every twin of one tree matches every twin of the other.
    std::wstring twins;
    for (int i = 0; i < 300; ++i) twins += L"<psf:Feature name=\"psk:A\"><psf:Property name=\"psk:P\"/></psf:Feature>";
    auto twinReceiver = Load(Ticket(twins).c_str());
    auto twinSource = Load(Ticket(twins).c_str());
    EXPECT_THROW(Merge(twinSource, twinReceiver), std::runtime_error);
}

TEST_F(MergeTest, NullArgumentsAreLoggedAndThrown)
{
    auto ticket = Load(tickets::JobTicket);
    CapturedLog log;
    EXPECT_THROW(Merge(ticket, nullptr), std::invalid_argument);
    EXPECT_THROW(Merge(nullptr, ticket), std::invalid_argument);
    EXPECT_TRUE(log.Contains(2, "pBase is null."));
    EXPECT_TRUE(log.Contains(2, "pTarget is null."));
    EXPECT_THROW(base::xml::XmlUtility::SaveToString(nullptr), std::invalid_argument);
    EXPECT_TRUE(log.Contains(2, "pDom is null."));
}
