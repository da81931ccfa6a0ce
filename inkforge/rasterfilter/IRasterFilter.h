#pragma once

#include "inkforge/rasterfilter/IPageConfiguration.h"
#include "inkforge/rasterfilter/IRasterImage.h"

namespace inkforge {
namespace rasterfilter {

// One link of the raster chain. Per fixed document: StartDocument, the pages,
// EndDocument; per page: StartPage, WriteRasterBlock for each block from top
// to bottom, EndPage. Arguments are borrowed for the length of the call.
// false means the operation failed.
class IRasterFilter {
public:
    virtual ~IRasterFilter() = default;
    virtual bool StartDocument() = 0;
    // pInformation describes the whole page as this link receives it.
    virtual bool StartPage(base::imaging::IRasterInformation* pInformation,
                           IPageConfiguration* pPageConfiguration) = 0;
    virtual bool WriteRasterBlock(base::imaging::IRasterImage* pImage) = 0;
    virtual bool EndPage() = 0;
    virtual bool EndDocument() = 0;
};

}  // namespace rasterfilter
}  // namespace inkforge
