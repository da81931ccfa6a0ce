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
        // Another option is appended after the receiver's.
        {L"<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:X\"/></psf:Feature>",
         L"<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:Y\"/></psf:Feature>",
         "<psf:Feature name=\"psk:A\"><psf:Option name=\"psk:X\"/><psf:Option name=\"psk:Y\"/></psf:Feature>"},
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
    EXPECT_EQ(Count(receiver, L"//psf:Feature[@name='psk:PageMediaSize']/psf:Option"), 2);
    PrintTicketHandler handler(receiver);
    std::wstring option;
    ASSERT_EQ(handler.GetOptionName(L"PageMediaSize", &option, 0, 0), S_OK);
    EXPECT_EQ(option, L"ISOA4");
    // The result stays well-formed: it loads again.
    std::string saved = Save(receiver);
    EXPECT_NO_THROW(Load(std::wstring(saved.begin(), saved.end()).c_str()));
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
