#pragma once

#include "base/xps/FixedPageParams.h"
#include "base/xps/printschema/ImageableArea.h"
#include "base/xps/printschema/MediaSizeSchema.h"
#include "foldwright/PosterLayoutManager.h"
#include "foldwright/PosterLayouts.h"

#include <filterpipeline.h>

#include <ostream>
#include <string>

namespace foldwright {

// One poster sheet: the header, one enlarged tile of the page, the end.
class PosterPage {
public:
    PosterPage(const base::xps::printschema::ImageableRect& rect, const base::xps::printschema::MediaSize& media,
               const PosterLayout& layout, int tileIndex, bool cropLines);
    virtual ~PosterPage() = default;

    void WriteHeader(std::ostream& output);
    // ticketSize stands in for a size that the page's markup lacks.
    void AddPage(IFixedPage* page, std::ostream& output, const base::xps::PageSize& ticketSize = {});
    void Close(std::ostream& output);

private:
    enum State { HeaderWritten = 0, TileWritten = 1, Closed = 2 };

    base::xps::FloatRect m_sheet;
    PosterLayoutManager m_manager;
    int m_tileIndex;
    int m_tileCount;
    int m_state = Closed;
    std::string m_header;
    bool m_cropLines;
};

}  // namespace foldwright
