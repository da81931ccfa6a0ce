/*
 * Runs a recording filter over a queued list of parts and checks which handlers were called, in
 * which order, and with what result the job ended. SetUp initializes the filter with the provider
 * as its reader; a test then queues its parts and calls StartOperation, which pulls them until the
 * provider gives a null part or a failure. The handlers note their name and the ticket of their
 * scope at the moment of the call, so the expected vectors also show that a ticket was ready
 * before its handler ran. Parts must be queued before StartOperation, as the provider reports the
 * end once its list is empty.
 */
#include "../foundation/Fakes.h"
#include "FakeProvider.h"
#include "TicketFixtures.h"

#include "base/xps/filterpipeline/XpsDocumentProviderFilterBase.h"
#include "base/xml/XmlUtility.h"
#include "host/parts/Parts.h"

#include <atlbase.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using base::xps::filterpipeline::XpsDocumentProviderFilterBase;

namespace {

const host::parts::XpsFlavour Xps = host::parts::XpsFlavour::Microsoft;

using Provider = fakes::Provider;

// A part that is none of the XPS kinds.
class OtherPart : public fakes::Counted<IPartDiscardControl> {
public:
    HRESULT STDMETHODCALLTYPE GetDiscardProperties(BSTR*, BSTR*) override { return E_NOTIMPL; }
};

// The caller owns the returned reference. The tests pass it straight to Provider::Add, which takes
// it over.
IUnknown* Page(const std::wstring& uri)
{
    return host::parts::CreateContentPart(host::parts::PartKind::Page, uri,
                                          "application/vnd.ms-package.xps-fixedpage+xml", Xps,
                                          std::make_shared<const std::string>("<FixedPage/>"));
}

// The text goes in as plain bytes, so a test can pass text that is no XML and let the filter's
// ticket step run into it.
CComPtr<IPartPrintTicket> TicketPart(const std::string& text)
{
    CComPtr<IUnknown> part;
    // Attach takes over the creation reference. Assigning the pointer would add a second one and
    // leak the part.
    part.Attach(host::parts::CreateContentPart(host::parts::PartKind::PrintTicket, L"/Metadata/PT.xml",
                                               "application/vnd.ms-printing.printticket+xml", Xps,
                                               std::make_shared<const std::string>(text)));
    CComPtr<IPartPrintTicket> ticket;
    part.QueryInterface(&ticket);
    return ticket;
}

// Returns the same reference it was given, so it can wrap a Create call inside Add. An empty text
// leaves the part without a ticket, which is not the same as a ticket without features.
template <class TPart>
IUnknown* WithTicket(TPart* part, const std::string& ticket)
{
    if (!ticket.empty()) part->SetPrintTicket(TicketPart(ticket));
    return part;
}

IUnknown* TicketedPage(const std::wstring& uri, const std::string& ticket)
{
    IUnknown* part = Page(uri);
    CComPtr<IFixedPage> page;
    part->QueryInterface(__uuidof(IFixedPage), reinterpret_cast<void**>(&page));
    // The caller gets the creation reference held in part; the one that QueryInterface added goes
    // with the local page pointer.
    return WithTicket(page.p, ticket), part;
}

// The option of a feature in a ticket's text, or "-".
std::string OptionIn(IXMLDOMDocument2* ticket, const std::string& feature)
{
    if (!ticket) return "-";
    std::string text = base::xml::XmlUtility::SaveToString(ticket);
    // The colon before and the quote after make this match a whole local name under any prefix:
    // "PageOrientation" matches psk:PageOrientation but not a longer name that merely ends in it.
    size_t at = text.find(":" + feature + "\"");
    if (at == std::string::npos) return "-";
    // 13 is the length of the searched text up to and including its quote, so option points at the
    // first character of the value. From "psk:Landscape" the last line keeps "Landscape".
    size_t option = text.find("Option name=\"", at) + 13;
    std::string name = text.substr(option, text.find('"', option) - option);
    return name.substr(name.find(':') + 1);
}

class RecordingFilter : public XpsDocumentProviderFilterBase {
public:
    std::vector<std::string> calls;
    std::vector<std::string> seen;  // the option each handler read from its scope's ticket
    std::string feature = "PageOrientation";
    // Counted from 1. The page counter is raised before it is compared, so the default of 0 never
    // matches and no cancel happens.
    int cancelAtPage = 0;
    bool keepUnknown = false;
    CComPtr<IUnknown> kept;
    std::vector<bool> blank;

protected:
    void OnUnknownPart(IUnknown** part) override
    {
        calls.push_back("unknown");
        // Attach takes the reference without adding one, and the null tells the loop that the part
        // is no longer its to release. Without the null, one reference would have two owners.
        if (keepUnknown) kept.Attach(*part), *part = nullptr;
    }
    void OnFixedPage(IFixedPage** page) override
    {
        calls.push_back(Ticketed("page"));
        blank.push_back(IsBlankPage(page));
        // The cancel comes after the call is recorded, so the page that triggers it still appears
        // in calls.
        if (++m_pages == cancelAtPage) ShutdownOperation();
    }
    void OnFixedDocument(IFixedDocument**) override { calls.push_back(Ticketed("document")); }
    void OnFixedDocumentSequence(IFixedDocumentSequence**) override { calls.push_back(Ticketed("sequence")); }
    void OnXpsDocument(IXpsDocument**) override { calls.push_back("xps"); }

private:
    // Names the handler and whether its scope's ticket was ready.
    std::string Ticketed(const std::string& name)
    {
        // The scope numbers that the print ticket manager takes: 0 for the page, 1 for the
        // document and 2 for the job, whose ticket the sequence brings.
        int scope = name == "page" ? 0 : name == "document" ? 1 : 2;
        IXMLDOMDocument2* ticket = nullptr;
        // Needs both a success code and a ticket. Otherwise the entry lacks "+ticket" and its
        // option reads "-", so the comparison in the test fails with a readable difference.
        bool ready = SUCCEEDED(GetPrintTicketManager()->GetTicket(scope, &ticket)) && ticket;
        // The job is judged by its collation, the narrower scopes by the feature a test can
        // choose. A Landscape document gives "document Landscape".
        seen.push_back(name + " " + OptionIn(ready ? ticket : nullptr, scope == 2 ? "JobCollateAllDocuments" : feature));
        return name + (ready ? "+ticket" : "");
    }

    int m_pages = 0;
};

class PartLoopTest : public ::testing::Test {
protected:
    // ASSERT_EQ comes last, so when initialization fails the test body does not run on a
    // half-built filter.
    void SetUp() override
    {
        m_printer = fixtures::RegisterDefaultPrinter(L"Loop Printer");
        m_filter.Attach(new RecordingFilter);
        m_provider.Attach(new Provider);
        m_communicator.Attach(new fakes::Communicator);
        // The filter reaches the provider through the communicator, so parts added to m_provider
        // after SetUp still arrive.
        m_communicator->m_pReader = static_cast<IXpsDocumentProvider*>(m_provider);
        m_bag.Attach(new fakes::PropertyBag);
        m_bag->SetHandle(L"PrinterHandle", m_printer);
        m_bag->SetHandle(L"UserSecurityToken", reinterpret_cast<HANDLE>(0x77));
        m_bag->SetText(L"PrinterName", L"Loop Printer");
        CComPtr<IPrintReadStreamFactory> factory;
        // The user's ticket names only the media size, so an orientation or collation seen in a
        // test does not come from the user.
        host::parts::CreateReadStreamFactory(
            std::make_shared<const std::string>(fixtures::Ticket(fixtures::Feature("PageMediaSize", "ISOA4"))),
            &factory);
        m_bag->SetObject(L"PerUserPrintTicket", factory);
        m_control.Attach(new fakes::ManagerControl);
        ASSERT_EQ(m_filter->InitializeFilter(m_communicator, m_bag, m_control), S_OK);
    }
    void TearDown() override
    {
        // The filter was initialized with this printer's handle and name, so it goes before the
        // printer does.
        m_filter.Release();
        platform::UnregisterPrinter(m_printer);
    }

    HANDLE m_printer = nullptr;
    CComPtr<RecordingFilter> m_filter;
    CComPtr<Provider> m_provider;
    CComPtr<fakes::Communicator> m_communicator;
    CComPtr<fakes::PropertyBag> m_bag;
    CComPtr<fakes::ManagerControl> m_control;
};

TEST_F(PartLoopTest, DispatchesEveryPartAfterItsTicketStep)
{
    m_provider->Add(host::parts::CreateXpsDocument(Xps));
    m_provider->Add(host::parts::CreateDocumentSequence(L"/FixedDocSeq.fdseq", Xps));
    for (int document = 1; document <= 2; ++document) {
        m_provider->Add(host::parts::CreateFixedDocument(L"/Documents/" + std::to_wstring(document) + L"/FixedDoc.fdoc", Xps));
        for (int page = 1; page <= 3; ++page)
            m_provider->Add(Page(L"/Documents/" + std::to_wstring(document) + L"/Pages/" + std::to_wstring(page) + L".fpage"));
    }
    // Answers to none of the XPS part interfaces, so it has to end up in the handler for unknown
    // parts.
    m_provider->Add(new OtherPart);
    ASSERT_EQ(m_filter->StartOperation(), S_OK);
    // None of the parts brings a ticket, yet the sequence, document and page handlers find one,
    // built from the user's. The count is 1 + 1 + 2 * (1 + 3) + 1 = 11 calls.
    const std::vector<std::string> expected = {
        "xps",           "sequence+ticket", "document+ticket", "page+ticket", "page+ticket", "page+ticket",
        "document+ticket", "page+ticket",   "page+ticket",     "page+ticket", "unknown"};
    EXPECT_EQ(m_filter->calls, expected);
}

// Each handler reads the ticket that its own part's ticket gives, merged onto
// its parent's, not one its scope had before or one cloned from a parent.
TEST_F(PartLoopTest, EachHandlerSeesTheTicketOfItsOwnPart)
{
    using fixtures::Feature;
    using fixtures::Ticket;
    m_provider->Add(WithTicket(host::parts::CreateDocumentSequence(L"/FixedDocSeq.fdseq", Xps),
                               Ticket(Feature("JobCollateAllDocuments", "Collated"))));
    m_provider->Add(WithTicket(host::parts::CreateFixedDocument(L"/Documents/1/FixedDoc.fdoc", Xps),
                               Ticket(Feature("PageOrientation", "Landscape"))));
    m_provider->Add(TicketedPage(L"/Documents/1/Pages/1.fpage", Ticket(Feature("PageOrientation", "ReverseLandscape"))));
    // Without a ticket of its own this page must read Landscape from its document, not the
    // ReverseLandscape left by the page before it.
    m_provider->Add(TicketedPage(L"/Documents/1/Pages/2.fpage", ""));
    m_provider->Add(WithTicket(host::parts::CreateFixedDocument(L"/Documents/2/FixedDoc.fdoc", Xps),
                               Ticket(Feature("PageOrientation", "Portrait"))));
    m_provider->Add(TicketedPage(L"/Documents/2/Pages/1.fpage", Ticket(Feature("PageOrientation", "ReversePortrait"))));
    m_provider->Add(TicketedPage(L"/Documents/2/Pages/2.fpage", ""));
    ASSERT_EQ(m_filter->StartOperation(), S_OK);
    const std::vector<std::string> expected = {"sequence Collated", "document Landscape", "page ReverseLandscape",
                                               "page Landscape",    "document Portrait",  "page ReversePortrait",
                                               "page Portrait"};
    EXPECT_EQ(m_filter->seen, expected);
}

TEST_F(PartLoopTest, FailingTicketStepKeepsItsHandlerFromBeingCalled)
{
    m_provider->Add(host::parts::CreateDocumentSequence(L"/FixedDocSeq.fdseq", Xps));
    m_provider->Add(host::parts::CreateFixedDocument(L"/Documents/1/FixedDoc.fdoc", Xps));
    m_provider->Add(TicketedPage(L"/Documents/1/Pages/1.fpage", ""));
    // Page 1 is handled, this page's ticket does not parse, and page 3 is not reached although
    // nothing is wrong with it.
    m_provider->Add(TicketedPage(L"/Documents/1/Pages/2.fpage", "not a ticket"));
    m_provider->Add(TicketedPage(L"/Documents/1/Pages/3.fpage", ""));
    EXPECT_EQ(m_filter->StartOperation(), E_FAIL);
    EXPECT_EQ(m_filter->calls, (std::vector<std::string>{"sequence+ticket", "document+ticket", "page+ticket"}));
    // The failure is reported twice: as the result of StartOperation and as a single shutdown
    // reason. The size is asserted first because the next line reads element 0.
    ASSERT_EQ(m_control->shutdownReasons.size(), 1u);
    EXPECT_EQ(m_control->shutdownReasons[0], E_FAIL);
}

// A cancel stops the loop before the next part.
TEST_F(PartLoopTest, CancelEndsTheJobBeforeTheNextPart)
{
    m_provider->Add(host::parts::CreateDocumentSequence(L"/FixedDocSeq.fdseq", Xps));
    m_provider->Add(host::parts::CreateFixedDocument(L"/Documents/1/FixedDoc.fdoc", Xps));
    for (int page = 1; page <= 3; ++page) m_provider->Add(Page(L"/Documents/1/Pages/" + std::to_wstring(page) + L".fpage"));
    m_filter->cancelAtPage = 1;
    // A cancel has a result of its own, so the caller can tell it from a finished job, even though
    // no part failed.
    EXPECT_EQ(m_filter->StartOperation(), HRESULT_FROM_WIN32(ERROR_CANCELLED));
    EXPECT_EQ(m_filter->calls, (std::vector<std::string>{"sequence+ticket", "document+ticket", "page+ticket"}));
}

TEST_F(PartLoopTest, UnknownPartHeldByTheHandlerStaysAlive)
{
    OtherPart* other = new OtherPart;
    m_provider->Add(other);
    m_filter->keepUnknown = true;
    // This reference belongs to the test and keeps the object alive while its count is read. After
    // the job the count is 2, one here and one in kept; releasing kept leaves 1, and the last
    // Release frees the part.
    other->AddRef();
    ASSERT_EQ(m_filter->StartOperation(), S_OK);
    EXPECT_EQ(other->References(), 2);
    m_filter->kept.Release();
    EXPECT_EQ(other->References(), 1);
    other->Release();
}

TEST_F(PartLoopTest, ReaderFailureEndsTheJobWithItsResult)
{
    m_provider->Add(host::parts::CreateDocumentSequence(L"/FixedDocSeq.fdseq", Xps));
    // The sequence is still handed out; this result comes with the null part once the list is
    // empty, so the loop must look at the result and not only at the pointer.
    m_provider->endResult = E_ACCESSDENIED;
    EXPECT_EQ(m_filter->StartOperation(), E_ACCESSDENIED);
    ASSERT_EQ(m_control->shutdownReasons.size(), 1u);
    EXPECT_EQ(m_control->shutdownReasons[0], E_ACCESSDENIED);
}

TEST_F(PartLoopTest, MissingPropertyStopsBeforeAnyPart)
{
    // SetUp has already initialized the filter, so the missing entry has to be noticed by
    // StartOperation, before a part is handled. Any failure code will do.
    m_bag->DeleteProperty(L"UserSecurityToken");
    m_provider->Add(host::parts::CreateDocumentSequence(L"/FixedDocSeq.fdseq", Xps));
    EXPECT_TRUE(FAILED(m_filter->StartOperation()));
    EXPECT_TRUE(m_filter->calls.empty());
}

TEST_F(PartLoopTest, BlankPagesAreKnownByTheirExactName)
{
    m_provider->Add(host::parts::CreateDocumentSequence(L"/FixedDocSeq.fdseq", Xps));
    m_provider->Add(host::parts::CreateFixedDocument(L"/Documents/1/FixedDoc.fdoc", Xps));
    // Only this name counts as blank. The second page differs from it in folder and in letter
    // case, the third is an ordinary page name.
    m_provider->Add(Page(L"/Documents/1/Pages/foldwright/BlankPage_page_3.fpage"));
    m_provider->Add(Page(L"/Documents/1/Pages/blankpage_page_3.fpage"));
    m_provider->Add(Page(L"/Documents/1/Pages/1.fpage"));
    ASSERT_EQ(m_filter->StartOperation(), S_OK);
    EXPECT_EQ(m_filter->blank, (std::vector<bool>{true, false, false}));
}

}  // namespace
