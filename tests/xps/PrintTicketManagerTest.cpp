#include "../foundation/Fakes.h"
#include "TicketFixtures.h"

#include "base/xml/XmlUtility.h"
#include "base/xps/printschema/PrintTicketManager.h"
#include "host/parts/Parts.h"

#include <atlbase.h>
#include <prntvpt.h>

#include <gtest/gtest.h>

#include <memory>

using base::xps::printschema::PrintTicketManager;
using fixtures::Feature;
using fixtures::Ticket;

namespace {

const int Page = 0, Document = 1, Job = 2;
const HANDLE UserToken = reinterpret_cast<HANDLE>(0x5150);

host::parts::Bytes BytesOf(const std::string& text)
{
    return std::make_shared<const std::string>(text);
}

CComPtr<IPrintReadStream> StreamOf(const std::string& text)
{
    CComPtr<IPrintReadStream> stream;
    EXPECT_EQ(host::parts::CreateMemoryReadStream(BytesOf(text), &stream), S_OK);
    return stream;
}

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
    size_t at = wide.find(L":" + feature + L"\"");
    if (at == std::wstring::npos) return L"";
    size_t option = wide.find(L"Option name=\"", at);
    if (option == std::wstring::npos) return L"";
    option += 13;
    std::wstring name = wide.substr(option, wide.find(L'"', option) - option);
    return name.substr(name.find(L':') + 1);
}

class PrintTicketManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        m_printer = fixtures::RegisterDefaultPrinter(L"Ticket Test Printer");
        platform::ClearPrintTicketCallLog();
        std::wstring defaultTicket = Widen(Ticket(Feature("JobOutputOptimization", "None")));
        base::xml::XmlUtility::LoadXml(defaultTicket.c_str(), &m_default);
    }
    void TearDown() override
    {
        m_manager.reset();
        m_default.Release();
        platform::UnregisterPrinter(m_printer);
        CoUninitialize();
    }
    static std::wstring Widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

    HRESULT Initialize(const std::string& userTicket)
    {
        CComBSTR printer(L"Ticket Test Printer");
        return m_manager->Initialize(StreamOf(userTicket), printer, UserToken);
    }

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

const std::string UserTicket = Ticket(Feature("PageMediaSize", "ISOA4") + Feature("PageOrientation", "Portrait") +
                                      Feature("JobCollateAllDocuments", "Uncollated"));

TEST_F(PrintTicketManagerTest, ScopesMergeOntoTheirParents)
{
    ASSERT_EQ(Initialize(UserTicket), S_OK);
    CComPtr<IFixedDocumentSequence> sequence = NewSequence(Ticket(Feature("JobCollateAllDocuments", "Collated")));
    ASSERT_EQ(m_manager->UpdateJobTicket(sequence, m_default), S_OK);

    CComPtr<IFixedDocument> document = NewDocument(L"/Documents/1/FixedDoc.fdoc", Ticket(Feature("PageOrientation", "Landscape")));
    ASSERT_EQ(m_manager->UpdateDocumentTicket(document, m_default), S_OK);

    EXPECT_EQ(OptionOf(TicketOf(Job), L"JobCollateAllDocuments"), L"Collated");
    EXPECT_EQ(OptionOf(TicketOf(Job), L"PageOrientation"), L"Portrait");
    EXPECT_EQ(OptionOf(TicketOf(Document), L"PageOrientation"), L"Landscape");
    EXPECT_EQ(OptionOf(TicketOf(Document), L"PageMediaSize"), L"ISOA4");
    // The default ticket completes what nobody named.
    EXPECT_EQ(OptionOf(TicketOf(Document), L"JobOutputOptimization"), L"None");

    // A page without its own ticket: the document's result plus the default.
    IXMLDOMDocument2* documentTicket = TicketOf(Document);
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
    m_manager->CloseProvider();
    std::vector<platform::PrintTicketCall> calls = platform::PrintTicketCallLog();
    ASSERT_GE(calls.size(), 3u);
    for (const auto& call : calls) {
        if (call.function == "PTCloseProvider") continue;
        EXPECT_EQ(call.token, UserToken) << call.function;
    }
    EXPECT_EQ(platform::CurrentThreadToken(), nullptr);
}

TEST_F(PrintTicketManagerTest, DocumentWithoutTicketStartsFromTheJobTicket)
{
    ASSERT_EQ(Initialize(UserTicket), S_OK);
    CComPtr<IFixedDocumentSequence> sequence = NewSequence();
    ASSERT_EQ(m_manager->UpdateJobTicket(sequence, m_default), S_OK);
    CComPtr<IFixedDocument> first = NewDocument(L"/Documents/1/FixedDoc.fdoc", Ticket(Feature("PageOrientation", "Landscape")));
    ASSERT_EQ(m_manager->UpdateDocumentTicket(first, m_default), S_OK);
    ASSERT_EQ(OptionOf(TicketOf(Page), L"PageOrientation"), L"Landscape");

    CComPtr<IFixedDocument> second = NewDocument(L"/Documents/2/FixedDoc.fdoc");
    ASSERT_EQ(m_manager->UpdateDocumentTicket(second, m_default), S_OK);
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

    CComPtr<IFixedDocument> second = NewDocument(L"/Documents/2/FixedDoc.fdoc", Ticket(Feature("PageMediaSize", "NorthAmericaLetter")));
    ASSERT_EQ(m_manager->UpdateDocumentTicket(second, m_default), S_OK);
    EXPECT_EQ(OptionOf(TicketOf(Page), L"PageOrientation"), L"Portrait");
    EXPECT_EQ(OptionOf(TicketOf(Page), L"PageMediaSize"), L"NorthAmericaLetter");
}

TEST_F(PrintTicketManagerTest, TicketsWithOtherPrefixesMerge)
{
    ASSERT_EQ(Initialize(UserTicket), S_OK);
    CComPtr<IFixedDocumentSequence> sequence = NewSequence(Ticket(Feature("PageOrientation", "Landscape", "f", "k"), "f", "k"));
    ASSERT_EQ(m_manager->UpdateJobTicket(sequence, m_default), S_OK);
    EXPECT_EQ(OptionOf(TicketOf(Job), L"PageOrientation"), L"Landscape");
}

TEST_F(PrintTicketManagerTest, GetTicketBuildsTheChainAndRefusesUnknownScopes)
{
    IXMLDOMDocument2* ticket = nullptr;
    EXPECT_EQ(m_manager->GetTicket(Page, &ticket), E_PENDING);
    ASSERT_EQ(Initialize(UserTicket), S_OK);
    EXPECT_EQ(m_manager->GetTicket(3, &ticket), E_FAIL);
    EXPECT_EQ(m_manager->GetTicket(Page, nullptr), E_POINTER);
    EXPECT_EQ(OptionOf(TicketOf(Page), L"PageMediaSize"), L"ISOA4");
}

TEST_F(PrintTicketManagerTest, MalformedTicketsFail)
{
    fakes::CapturingConsumer log;
    EXPECT_EQ(Initialize("<psf:PrintTicket"), E_FAIL);
    ASSERT_EQ(log.wideEntries.size(), 1u);
    EXPECT_EQ(log.wideEntries[0].first, 2);
    EXPECT_NE(log.wideEntries[0].second.find(L") : ErrorID:"), std::wstring::npos);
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
    fakes::CapturingConsumer log;
    CComPtr<IXMLDOMDocument2> delta;
    base::xml::XmlUtility::LoadXml(Widen(Ticket("<psf:Property name=\"psk:JobName\"><psf:Value xsi:type=\"xsd:string\">100% %s %d</psf:Value></psf:Property>")).c_str(),
                                   &delta);
    ASSERT_EQ(m_manager->MergeAndValidate(Job, delta, nullptr), S_OK);
    EXPECT_TRUE(log.Contains("100% %s %d"));
    EXPECT_TRUE(log.Contains("Base:\n"));
    EXPECT_TRUE(log.Contains("Result:\n"));
}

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
    auto previous = platform::SetPrintTicketProvider(std::make_shared<FailingProvider>(platform::DefaultPrintTicketProvider()));
    ASSERT_EQ(Initialize(UserTicket), S_OK);
    CComPtr<IFixedDocumentSequence> sequence = NewSequence(Ticket(Feature("JobCollateAllDocuments", "Collated")));
    EXPECT_EQ(m_manager->UpdateJobTicket(sequence, m_default), E_ACCESSDENIED);
    CComPtr<IXMLDOMDocument2> capabilities;
    EXPECT_EQ(m_manager->GetPrintCapabilities(TicketOf(Job), &capabilities), E_PRINTTICKET_FORMAT);
    EXPECT_EQ(capabilities, nullptr);
    EXPECT_EQ(platform::CurrentThreadToken(), nullptr);
    platform::SetPrintTicketProvider(previous);
}

}  // namespace
