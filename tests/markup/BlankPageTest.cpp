// New part names, blank pages made from existing pages, and copying a page's
// resources to a new page.
#include "MarkupSupport.h"

#include "base/exception/HresultError.h"
#include "base/xps/BlankFixedPageCreator.h"
#include "base/xps/XpsUtility.h"

#include <set>
#include <thread>

using namespace markuptest;
using base::xps::XpsUtility;

namespace {

// Checks part naming, blank page creation and resource copying on pages held in the host's part
// model. The tests hand a page or a name prefix to the code under test together with a Consumer,
// then look at the names it recorded, at the markup of the new part, at its ticket or at its
// rendered pixels. The number inside a part name comes from one counter shared by the whole
// process, so tests compare numbers with each other and never with a fixed start. Worker threads
// initialise COM for themselves, as the fixture does so only for the test's own thread.
unsigned NumberOf(const std::wstring& name, const std::wstring& prefix)
{
    // The separator is added even when the prefix already ends in an underscore, so "foldwright_"
    // must give a name that starts with "foldwright__".
    EXPECT_EQ(name.compare(0, prefix.size() + 1, prefix + L"_"), 0) << std::string(name.begin(), name.end());
    EXPECT_EQ(name.substr(name.size() - 5), L".xaml");
    // stoul stops at the first character that is not a digit, so the extension needs no trimming:
    // "foldwright__12.xaml" without its first 12 characters is "12.xaml", which gives 12.
    return unsigned(std::stoul(name.substr(prefix.size() + 1)));
}

CComPtr<IUnknown> ContentPart(host::parts::PartKind kind, const std::wstring& uri, const char* type,
                              const std::string& bytes = "data")
{
    CComPtr<IUnknown> part;
    // Attach takes over the reference that the create call hands out; a plain assignment would add
    // a second one and leak the part.
    part.Attach(host::parts::CreateContentPart(kind, uri, type, Xps, std::make_shared<const std::string>(bytes)));
    return part;
}

std::vector<std::wstring> PartNames(IFixedPage* page)
{
    std::vector<std::wstring> names;
    CComPtr<IXpsPartIterator> iterator;
    EXPECT_EQ(page->GetXpsPartIterator(&iterator), S_OK);
    for (iterator->Reset(); !iterator->IsDone(); iterator->Next()) {
        // Declared inside the loop so that each call to Current gets empty holders; a holder
        // reused from the last pass would still own its old value.
        CComBSTR name;
        CComPtr<IUnknown> part;
        EXPECT_EQ(iterator->Current(&name, &part), S_OK);
        // A null BSTR becomes an empty name, because a wstring must not be built from a null
        // pointer.
        names.push_back(name.m_str ? std::wstring(name.m_str) : L"");
    }
    return names;
}

// The root carries plain and prefixed attributes, and inside it are a property element, a path,
// loose text and a nested canvas, so a blank page that lets any of these through shows up in the
// comparison.
const std::string SourcePage =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" Height=\"1056\" xml:lang=\"en-US\">"
    "<FixedPage.Resources><ResourceDictionary/></FixedPage.Resources>"
    "<Path Data=\"M 10,10 L 500,10 L 500,500 Z\" Fill=\"#FF000000\"/>text"
    "<Canvas><Glyphs UnicodeString=\"a\" OriginX=\"1\" OriginY=\"2\" FontRenderingEmSize=\"9\" FontUri=\"/f.ttf\"/>"
    "</Canvas></FixedPage>";

class BlankPageTest : public MarkupTest {};

TEST_F(BlankPageTest, NewPartsAreNumberedByOneCounterSharedByAllPrefixes)
{
    Consumer consumer;
    CComPtr<IFixedPage> first, second;
    CComPtr<IPrintWriteStream> firstStream, secondStream;
    XpsUtility::NewFixedPagePart(L"foldwright_", &consumer, &first, &firstStream);
    XpsUtility::NewFixedPagePart(L"/BlankPage_page_", &consumer, &second, &secondStream);
    ASSERT_EQ(consumer.names.size(), 2u);
    // The first number depends on which tests ran before, so it is read from the name and the
    // second name is only required to be one higher.
    unsigned n = NumberOf(consumer.names[0], L"foldwright_");
    EXPECT_EQ(consumer.names[0], L"foldwright__" + std::to_wstring(n) + L".xaml");
    EXPECT_EQ(consumer.names[1], L"/BlankPage_page__" + std::to_wstring(n + 1) + L".xaml");
    ASSERT_TRUE(first && firstStream && second && secondStream);
    EXPECT_EQ(XpsUtility::MakePartName(L"tilepress_", 7), L"tilepress__7.xaml");

    // From here the consumer answers E_ACCESSDENIED, and that code has to arrive in the exception
    // unchanged.
    consumer.refuse = true;
    CComPtr<IFixedPage> refused;
    CComPtr<IPrintWriteStream> refusedStream;
    try {
        XpsUtility::NewFixedPagePart(L"tilepress_", &consumer, &refused, &refusedStream);
        ADD_FAILURE();
    } catch (const base::exception::HresultError& error) {
        EXPECT_EQ(error.GetHresult(), E_ACCESSDENIED);
    }
}

TEST_F(BlankPageTest, PartNamesStayUniqueAcrossThreads)
{
    // One consumer for each thread, since its list of names has no lock; what the threads share is
    // the counter.
    Consumer consumers[4];
    std::vector<std::thread> threads;
    for (Consumer& consumer : consumers)
        threads.emplace_back([&consumer] {
            // COM is initialised per thread, and this object is declared before the pointers so
            // that it is destroyed after them.
            base::utility::SafeCoInit com;
            for (int i = 0; i < 50; ++i) {
                CComPtr<IFixedPage> page;
                CComPtr<IPrintWriteStream> stream;
                XpsUtility::NewFixedPagePart(L"tilepress_", &consumer, &page, &stream);
            }
        });
    // The lists may be read only after every thread has ended.
    for (std::thread& thread : threads) thread.join();
    std::set<std::wstring> names;
    for (Consumer& consumer : consumers) names.insert(consumer.names.begin(), consumer.names.end());
    // Four threads make 50 parts each. A number given out twice would collapse in the set and
    // leave fewer than 200.
    EXPECT_EQ(names.size(), 200u);
}

TEST_F(BlankPageTest, BlankPageKeepsTheRootAndItsTicketAndDropsEverythingInside)
{
    Consumer consumer;
    CComPtr<IFixedPage> source = MakePage(SourcePage);
    CComPtr<IUnknown> ticketPart =
        ContentPart(host::parts::PartKind::PrintTicket, L"/Documents/1/Metadata/Page1_PT.xml",
                    host::parts::contenttype::kPrintTicket, "<psf:PrintTicket/>");
    CComPtr<IPartPrintTicket> ticket;
    ticketPart->QueryInterface(__uuidof(IPartPrintTicket), reinterpret_cast<void**>(&ticket));
    ASSERT_EQ(source->SetPrintTicket(ticket), S_OK);

    CComPtr<IFixedPage> blank;
    IFixedPage* returned = base::xps::BlankFixedPageCreator::Create(&blank, &consumer, source);
    ASSERT_TRUE(blank);
    // The returned pointer is the same object as the out parameter; the test keeps it raw and lets
    // blank hold the reference.
    EXPECT_EQ(returned, blank.p);
    ASSERT_EQ(consumer.names.size(), 1u);
    // Called for the checks it makes on the name; the number itself does not matter here.
    NumberOf(consumer.names[0], L"/BlankPage_page_");
    // The line break after the declaration is gone, and the emptied root is written as a start and
    // an end tag, not as a self-closing one.
    EXPECT_EQ(Markup(blank), "<?xml version=\"1.0\" encoding=\"utf-8\"?><FixedPage "
                             "xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"816\" Height=\"1056\" "
                             "xml:lang=\"en-US\"></FixedPage>");
    CComPtr<IPartPrintTicket> blankTicket;
    ASSERT_EQ(blank->GetPrintTicket(&blankTicket), S_OK);
    // Comparing pointers shows that both pages share one ticket object and that no copy was made.
    EXPECT_EQ(blankTicket.p, ticket.p);
    // The source can still be read from its start.
    EXPECT_EQ(Markup(source), SourcePage);

    // Rendered: the source has ink, the blank page is white at the same size.
    Rendering inked = Render({source.p, blank.p}, 1);
    // Both pages go into one package, and the index 2 picks the blank one.
    Rendering white = Render({source.p, blank.p}, 2);
    // A failed rendering has width 0. Stopping here keeps the checks below from judging an empty
    // result.
    ASSERT_GT(inked.width, 0) << "mutool could not render the pages";
    EXPECT_GE(inked.left, 0);
    EXPECT_EQ(white.width, 816);
    EXPECT_EQ(white.height, 1056);
    // The box keeps its initial -1 when no dark pixel was found.
    EXPECT_EQ(white.left, -1);
}

TEST_F(BlankPageTest, APageWithoutTicketGivesABlankPageWithoutOne)
{
    Consumer consumer;
    CComPtr<IFixedPage> source = MakePage(SourcePage);
    CComPtr<IFixedPage> blank;
    base::xps::BlankFixedPageCreator::Create(&blank, &consumer, source);
    ASSERT_TRUE(blank);
    CComPtr<IPartPrintTicket> ticket;
    // A missing ticket is reported as an error code with the pointer left null, so callers cannot
    // expect S_OK with a null ticket.
    EXPECT_EQ(blank->GetPrintTicket(&ticket), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
    EXPECT_FALSE(ticket);
}

TEST_F(BlankPageTest, CopyPagePartsAddsEveryResourceInIteratorOrder)
{
    CComPtr<IFixedPage> source = MakePage(SourcePage);
    ASSERT_EQ(source->SetPagePart(ContentPart(host::parts::PartKind::Font, L"/Resources/Fonts/a.ttf",
                                              host::parts::contenttype::kFont)),
              S_OK);
    ASSERT_EQ(source->SetPagePart(ContentPart(host::parts::PartKind::Image, L"/Resources/Images/p.png",
                                              host::parts::contenttype::kPng)),
              S_OK);
    ASSERT_EQ(source->SetPagePart(ContentPart(host::parts::PartKind::Font, L"/Resources/Fonts/b.ttf",
                                              host::parts::contenttype::kFont)),
              S_OK);
    CComPtr<IFixedPage> target = MakePage(SourcePage, L"/Documents/1/Pages/2.fpage");
    EXPECT_EQ(base::xps::CopyPageParts(source, target), S_OK);
    // The names are compared as ordered lists, so a lost, repeated or reordered resource fails.
    EXPECT_EQ(PartNames(target), PartNames(source));
    EXPECT_EQ(PartNames(target).size(), 3u);

    CComPtr<IFixedPage> empty = MakePage(SourcePage, L"/Documents/1/Pages/3.fpage");
    CComPtr<IFixedPage> other = MakePage(SourcePage, L"/Documents/1/Pages/4.fpage");
    // A page without resources is a normal case: the copy succeeds and adds nothing.
    EXPECT_EQ(XpsUtility::CopyPageParts(empty, other), S_OK);
    EXPECT_TRUE(PartNames(other).empty());
    EXPECT_EQ(XpsUtility::CopyPageParts(nullptr, other), E_POINTER);
    EXPECT_EQ(XpsUtility::CopyPageParts(empty, nullptr), E_POINTER);
}

}  // namespace
