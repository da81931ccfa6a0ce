#pragma once

#include "base/xps/printschema/ImageableArea.h"
#include "base/xps/printschema/MediaSizeSchema.h"
#include "foldwright/BookletDocument.h"

#include <map>
#include <memory>
#include <vector>

namespace foldwright {

// The pages of a booklet job, kept until the end of the job and then imposed
// in saddle-stitch order.
class BookletLayout {
public:
    BookletLayout() = default;
    virtual ~BookletLayout();
    BookletLayout(const BookletLayout&) = delete;
    BookletLayout& operator=(const BookletLayout&) = delete;

    // Queues the page (a reference is kept until Clear) with the size its
    // PrintTicket gives it.
    void AppendPage(IFixedPage* page, const base::xps::PageSize& ticketSize = {});
    // Pads the pages to a multiple of four, orders them and writes the sheets
    // (all but the last side are sent now). Releases the consumer's reference
    // that came with the call.
    void Build(base::xps::printschema::MediaSize* media, const base::xps::printschema::ImageableRect& rect,
               int bindDirection, IXpsDocumentConsumer* consumer);
    // Sends the last side and releases the queued pages.
    void Clear();
    void ArrangePages();

    const std::vector<IFixedPage*>& GetPages() const { return m_pages; }

private:
    std::shared_ptr<BookletDocument> m_pDocument;
    std::vector<IFixedPage*> m_pages;
    std::map<unsigned, IFixedPage*> m_work;
    std::map<IFixedPage*, base::xps::PageSize> m_ticketSizes;
};

}  // namespace foldwright
