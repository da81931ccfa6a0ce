#pragma once

#include "base/xps/FixedPageParams.h"
#include "base/xps/printschema/ImageableArea.h"
#include "base/xps/printschema/MediaSizeSchema.h"
#include "tilepress/NupPlacement.h"

#include <filterpipeline.h>

#include <ostream>
#include <string>

namespace tilepress {

// One N-up sheet being written: its header, the pasted logical pages in
// cell order, its end.
class NupPage {
public:
    NupPage(const base::xps::printschema::MediaSize& sheet, const base::xps::printschema::ImageableRect& area,
            int direction, const NupLayout& layout, bool border);
    virtual ~NupPage() = default;

    void WriteHeader(std::ostream& output);
    // Pastes the page's markup into the next cell; ticketSize stands in for
    // a size that the markup lacks.
    void AddPage(IFixedPage* page, const base::xps::PageSize& ticketSize, std::ostream& output);
    void Close(std::ostream& output);

    int GetPageCount() const { return m_pageCount; }
    // True when a page failed after part of its markup was written: the
    // sheet's markup is then not whole.
    bool IsCorrupt() const { return m_corrupt; }
    const std::string& GetHeader() const { return m_header; }

    // Microns to fixed-page units.
    static float ToPageUnits(int microns) { return float(microns) / 25400.0f * 96.0f; }

private:
    enum State { HeaderWritten = 0, PageWritten = 1, Closed = 2 };

    NupRect m_area;
    NupPlacement m_placement;
    int m_pageCount;
    int m_pagesPerSheet;
    int m_state;
    std::string m_header;
    bool m_border;
    bool m_corrupt = false;
};

}  // namespace tilepress
