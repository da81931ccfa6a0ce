#pragma once

#include <cstdint>

namespace inkforge {
namespace rasterfilter {

// The paper of a page as the page record describes it.
struct PaperInfo {
    std::int32_t width;        // in the unit of sizeUnit
    std::int32_t height;       // in the unit of sizeUnit
    std::int32_t orientation;  // Landscape 1, Portrait 0, ReverseLandscape 2, ReversePortrait 3
    std::int32_t feed;         // 0 long edge first, 1 short edge first
    std::int32_t sizeUnit;     // 0 to 3; 2 is tenths of a millimetre
};

// The settings of one page of the job.
class IPageConfiguration {
public:
    virtual ~IPageConfiguration() = default;
    // 0-based position of the page in the job.
    virtual std::uint32_t GetPageIndex() const = 0;
    virtual std::uint32_t GetPageNumber() const { return GetPageIndex() + 1; }
    // 0 one-sided, 1 two-sided short edge, 2 two-sided long edge.
    virtual std::int32_t GetDuplexMode() const = 0;
    // A blank page that the layout filter inserted.
    virtual bool IsBlankPage() const = 0;
    virtual void GetPaperInfo(PaperInfo* pPaperInfo) const = 0;
    virtual void SetMediaSizeId(std::int32_t mediaSizeId) = 0;
    // The id of the page's PageMediaSize option in the media-size table.
    virtual std::int32_t GetMediaSizeId() const = 0;
};

}  // namespace rasterfilter
}  // namespace inkforge
