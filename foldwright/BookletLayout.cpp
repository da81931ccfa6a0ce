/*
 * Holds a booklet job's pages until the page count is known, because page 1 shares a sheet side
 * with the last page. Build then pads, reorders and hands them to a BookletDocument, and Clear
 * ends that document and drops the queue.
 */
#include "foldwright/BookletLayout.h"

#include "foldwright/BookletUtility.h"

namespace foldwright {

BookletLayout::~BookletLayout()
{
    Clear();
}

void BookletLayout::AppendPage(IFixedPage* page, const base::xps::PageSize& ticketSize)
{
    if (page) page->AddRef();
    m_pages.push_back(page);
    // The reference just taken keeps the page's address from being reused, so the pointer can
    // serve as the key until Clear.
    if (page) m_ticketSizes[page] = ticketSize;
}

void BookletLayout::Build(base::xps::printschema::MediaSize* media, const base::xps::printschema::ImageableRect& rect,
                          int bindDirection, IXpsDocumentConsumer* consumer)
{
    // Drops the consumer reference on every way out of Build, a throw included.
    struct ConsumerReference {
        IXpsDocumentConsumer* m_pConsumer;
        ~ConsumerReference() { m_pConsumer->Release(); }
    } reference{consumer};
    while (m_pages.size() % 4 != 0) m_pages.push_back(nullptr);
    // Needs the padded list: 5 pages become 8 entries, and the sides hold 1 and empty, empty and
    // 2, 3 and empty, 5 and 4.
    ArrangePages();
    m_pDocument = std::make_shared<BookletDocument>(rect, media, bindDirection, consumer);
    try {
        for (IFixedPage* page : m_pages) m_pDocument->AddPage(page, page ? m_ticketSizes[page] : base::xps::PageSize());
    } catch (...) {
        // A half-written side must not reach the printer.
        m_pDocument->Abandon();
        m_pDocument.reset();
        throw;
    }
}

void BookletLayout::Clear()
{
    m_pDocument.reset();
    m_work.clear();
    m_ticketSizes.clear();
    for (IFixedPage* page : m_pages)
        if (page) page->Release();
    m_pages.clear();
}

void BookletLayout::ArrangePages()
{
    BookletUtility::ArrangeFoldingOrder(m_pages);
}

}  // namespace foldwright
