// tilepress's fixture on the shared part-filter harness: pages described by
// their size and content, numbered in the order they are added.
#pragma once

#include "PartFilterHarness.h"

#include "tilepress/NupXpsFilter.h"

#include <locale>
#include <sstream>

namespace nup_test {

using filtertest::Consumer;
using filtertest::FrameworkUri;
using filtertest::KeywordsUri;
using filtertest::NupFeature;
using filtertest::PrivateUri;
using filtertest::Xps;
using Image = filtertest::Rendering;

// Lets a test describe a print job in a few lines: small functions build ticket and page markup as
// strings, and the fixture hands them to the filter through the shared harness. The ticket,
// documents and pages are put in place first, then the job is run, and RenderSent turns what the
// consumer received into images.
template <class I>
CComPtr<I> As(IUnknown* object)
{
    return filtertest::Query<I>(object);
}

inline std::string TicketOf(const std::string& features) { return filtertest::Ticket(features); }

inline std::string Option(const std::string& feature, const std::string& option)
{
    return "<psf:Feature name=\"" + feature + "\"><psf:Option name=\"" + option + "\"/></psf:Feature>";
}

// One page of a document: its size and the markup inside the root.
struct PageSpec {
    float width, height;
    std::string content;
    std::string rootAttributes;
};

inline std::string Number(float value)
{
    std::ostringstream text;
    // The classic locale keeps the decimal point a period whatever the global locale is. The
    // default precision gives six significant digits, so 793.7008 is written as 793.701.
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

inline std::string PageMarkup(const PageSpec& page)
{
    // The content goes in unescaped, so a test can also supply malformed markup. Root attributes
    // need their own leading blank because they follow the language attribute directly.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" "
           "Width=\"" + Number(page.width) + "\" Height=\"" + Number(page.height) + "\" xml:lang=\"en-US\"" +
           page.rootAttributes + ">" + page.content + "</FixedPage>";
}

inline std::string Rect(float left, float top, float right, float bottom, const std::string& fill)
{
    // Drawn from the top-left corner over the top-right to the bottom-left, then closed by Z.
    return "<Path Data=\"M " + Number(left) + "," + Number(top) + " L " + Number(right) + "," + Number(top) + " " +
           Number(right) + "," + Number(bottom) + " " + Number(left) + "," + Number(bottom) + " Z\" Fill=\"" + fill +
           "\"/>";
}

class NupFilterTest : public filtertest::PartFilterTest<tilepress::NupXpsFilter> {
protected:
    std::wstring PrinterName() const override { return L"Nup Printer"; }

    // The job ticket the pipeline hands the filter.
    void SetJobTicket(const std::string& features) { SetUserTicket(features); }
    IFixedDocument* AddDocument(const std::string& ticketFeatures = "")
    {
        // One more than the documents added so far, which makes the first one number 1.
        return PartFilterTest::AddDocument(m_documents + 1, ticketFeatures);
    }
    IFixedPage* AddPage(const PageSpec& spec) { return AddNextPage(PageMarkup(spec)); }
    std::vector<Image> RenderSent(int dpi = 96) { return filtertest::RenderParts(m_consumer->sent, dpi); }

    TempFolder m_folder;
};

}  // namespace nup_test
