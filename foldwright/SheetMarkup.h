#pragma once

#include "base/xps/GdiMatrix.h"
#include "base/xps/printschema/ImageableArea.h"
#include "base/xps/printschema/MediaSizeSchema.h"

#include <filterpipeline.h>

#include <string>

namespace foldwright {

class LayoutSaxHandler;

// Helpers shared by the booklet and poster sheets.
class SheetMarkup {
public:
    // Microns to 1/96 inch.
    static float ToPageUnits(int microns);
    static base::xps::FloatRect ToPageUnits(const base::xps::printschema::ImageableRect& rect);
    // The XML declaration and the FixedPage start tag of the media's size.
    static std::string MakeHeader(const base::xps::printschema::MediaSize& media);
    // Parses the page's markup from its start into the handler (which writes
    // to the sheet). HresultError for a reader or stream failure; a failure of
    // the handler is rethrown.
    static void PastePage(IFixedPage* page, LayoutSaxHandler* handler);
};

}  // namespace foldwright
