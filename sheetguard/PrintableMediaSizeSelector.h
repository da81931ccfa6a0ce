#pragma once

#include "base/xps/printschema/MediaSizeSchema.h"
#include "base/xps/printschema/PrintTicketManager.h"
#include "base/xps/printschema/PrintableMediaSizeData.h"

namespace sheetguard {

// Whether the user's locale measures in metric units (also when it cannot be
// told).
bool IsMetricLocale();

// Picks the media a page goes to when its own lies outside the printer's
// printable range: the document's media, else the job's, else the locale's
// default paper, else the smallest printable size.
class PrintableMediaSizeSelector {
public:
    // The manager stays the caller's.
    PrintableMediaSizeSelector(base::xps::printschema::PrintTicketManager* pManager,
                               const base::xps::printschema::PrintableMediaSizeData& range);

    base::xps::printschema::MediaSize Select() const;
    // Bounds included.
    bool IsInRange(int width, int height) const;

    int GetMaxWidth() const { return m_maxWidth; }
    int GetMaxHeight() const { return m_maxHeight; }
    int GetMinWidth() const { return m_minWidth; }
    int GetMinHeight() const { return m_minHeight; }

private:
    base::xps::printschema::PrintTicketManager* m_pManager;
    int m_maxWidth;
    int m_maxHeight;
    int m_minWidth;
    int m_minHeight;
};

}  // namespace sheetguard
