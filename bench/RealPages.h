// Real pages for the raster benchmarks: corpus documents drawn by mutool at
// 600 dpi onto an A4 sheet (4961 x 7016 pixels, BGRA, opaque), as the
// rasterizer hands them to the colour stage. A Letter page keeps its top
// left corner: 139 white columns at the right are cut, 416 white rows added.
#pragma once

#include "MutoolPage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace benchpages {

constexpr std::uint32_t kA4Width = 4961;
constexpr std::uint32_t kA4Height = 7016;

struct RealPage {
    const char* label;
    const char* document;
    int page;
};

// A white-heavy office page (text, a photograph, an icon) and a page mostly
// covered by photographs and a tinted panel.
const RealPage kOfficePage = {"office", "office-docx-various.xps", 1};
const RealPage kPhotoPage = {"photo", "long-report-33pages-images-mixed-orientation.xps", 4};

inline std::filesystem::path CorpusFolder()
{
    if (const char* fromEnvironment = std::getenv("BRIX_CORPUS")) return fromEnvironment;
    return BRIX_CORPUS_DIR;
}

// Empty when the corpus or mutool is missing.
inline std::vector<std::uint8_t> DrawA4(const RealPage& page)
{
    std::vector<std::uint8_t> sheet;
    const corpus::DrawnPage drawn = corpus::DrawCopyWithMutool(CorpusFolder() / page.document, page.page, 600, false);
    if (drawn.Empty()) return sheet;
    const std::vector<std::uint8_t> bgra = corpus::BgraOf(drawn);
    sheet.assign(std::size_t(kA4Width) * kA4Height * 4, 255);
    const std::uint32_t width = std::min(drawn.width, kA4Width), height = std::min(drawn.height, kA4Height);
    for (std::uint32_t y = 0; y < height; ++y)
        std::copy_n(bgra.begin() + std::size_t(y) * drawn.width * 4, std::size_t(width) * 4,
                    sheet.begin() + std::size_t(y) * kA4Width * 4);
    return sheet;
}

}  // namespace benchpages
