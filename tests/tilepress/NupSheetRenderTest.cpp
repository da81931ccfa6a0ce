// N-up sheets of the sizes and orders users pick, checked in mutool's
// rendering: landscape sheets (a rotated standard size and a custom size)
// carry every cell inside the sheet, and every presentation order the
// capabilities offer prints its pages where the order puts them.
#include "NupFilterSupport.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace nup_test {
namespace {

const float A4Width = 210000.0f / 25400.0f * 96.0f;
const float A4Height = 297000.0f / 25400.0f * 96.0f;
const float Margin = 4233.0f / 25400.0f * 96.0f;
const int Dpi = 24;
const float Pixel = Dpi / 96.0f;

const char* const Colours[] = {"#FFFF0000", "#FF00C000", "#FF0000FF", "#FFFFC000", "#FF00C0C0", "#FFC000C0"};
const std::vector<int> Rgb[] = {{255, 0, 0}, {0, 192, 0}, {0, 0, 255}, {255, 192, 0}, {0, 192, 192}, {192, 0, 192}};

bool Near(const std::vector<int>& a, const std::vector<int>& b)
{
    for (size_t i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 40) return false;
    return true;
}

// Where a colour lies on a rendering: its pixel count and box.
struct Spread {
    int count = 0;
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

Spread SpreadOf(const Image& image, const std::vector<int>& rgb)
{
    Spread spread;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            if (!Near(image.At(x, y), rgb)) continue;
            ++spread.count;
            spread.left = std::min(spread.left, x);
            spread.top = std::min(spread.top, y);
            spread.right = std::max(spread.right, x);
            spread.bottom = std::max(spread.bottom, y);
        }
    return spread;
}

// A page filled with its colour inside the sheet's margins.
PageSpec ColouredPage(int index, bool landscape = false)
{
    const float width = landscape ? A4Height : A4Width, height = landscape ? A4Width : A4Height;
    return PageSpec{width, height, Rect(Margin, Margin, width - Margin, height - Margin, Colours[index]), ""};
}

class NupSheetTest : public NupFilterTest {
protected:
    std::vector<Image> Job(const std::string& features, int pages, bool landscape = false)
    {
        SetJobTicket(features);
        AddStart();
        AddDocument();
        for (int i = 0; i < pages; ++i) AddPage(ColouredPage(i, landscape));
        EXPECT_EQ(Run(), S_OK);
        return RenderSent(Dpi);
    }
};

// On a landscape sheet the grid is laid across the sheet as it is: every
// page's cell lies inside the sheet's imageable area and all cells are the
// same size.
TEST_F(NupSheetTest, LandscapeSheetsHoldEveryCellInside)
{
    struct Case {
        const char* media;
        int pages;
        bool landscapePages;
    };
    const std::string rotated = filtertest::MediaSize("ISOA4Rotated");
    const std::string custom = filtertest::MediaSize("CustomMediaSize", 297000, 210000);
    for (const std::string& media : {rotated, custom})
        for (int pages : {4, 6})
            for (bool landscapePages : {false, true}) {
                SCOPED_TRACE((media == rotated ? "ISOA4Rotated " : "custom 297x210 ") + std::to_string(pages) +
                             "-up of " + (landscapePages ? "landscape" : "portrait") + " pages");
                Restart();
                std::vector<Image> sheets =
                    Job(NupFeature("JobNUpAllDocumentsContiguously", pages) + media, pages, landscapePages);
                ASSERT_EQ(sheets.size(), 1u);
                const Image& sheet = sheets[0];
                EXPECT_NEAR(sheet.width, A4Height * Pixel, 1.5);
                EXPECT_NEAR(sheet.height, A4Width * Pixel, 1.5);
                std::vector<int> counts;
                for (int i = 0; i < pages; ++i) {
                    const Spread spread = SpreadOf(sheet, Rgb[i]);
                    ASSERT_GT(spread.count, 0) << "page " << i + 1 << " is missing";
                    EXPECT_GE(spread.left, int(Margin * Pixel) - 1) << "page " << i + 1;
                    EXPECT_GE(spread.top, int(Margin * Pixel) - 1) << "page " << i + 1;
                    EXPECT_LE(spread.right, int((A4Height - Margin) * Pixel) + 1) << "page " << i + 1;
                    EXPECT_LE(spread.bottom, int((A4Width - Margin) * Pixel) + 1) << "page " << i + 1;
                    counts.push_back(spread.count);
                }
                const auto range = std::minmax_element(counts.begin(), counts.end());
                EXPECT_GT(double(*range.first) / double(*range.second), 0.9) << "cells of unequal size";
                // The cells together fill a fair share of the sheet.
                double total = 0;
                for (int count : counts) total += count;
                EXPECT_GT(total / (double(sheet.width) * sheet.height), 0.4);
            }
}

// The options the default capabilities offer for the presentation order.
std::vector<std::string> OfferedOrders()
{
    const std::string capabilities = filtertest::DriverFile("capabilities.xml");
    const size_t start = capabilities.find("<psf:Feature name=\"ns0000:JobNUpContiguouslyPresentationOrder\">");
    const size_t end = capabilities.find("</psf:Feature>", start);
    std::vector<std::string> orders;
    if (start == std::string::npos || end == std::string::npos) return orders;
    const std::string feature = capabilities.substr(start, end - start);
    const std::string option = "<psf:Option name=\"ns0000:";
    for (size_t at = feature.find(option); at != std::string::npos; at = feature.find(option, at + 1)) {
        const size_t name = at + option.size();
        orders.push_back(feature.substr(name, feature.find('"', name) - name));
    }
    return orders;
}

// Every order the capabilities offer prints four pages on one sheet; the
// one-column orders walk the grid as the full-grid order they continue.
TEST_F(NupSheetTest, EveryOfferedOrderPrintsFourUp)
{
    // The cells (column, row) of pages 1 to 4 on a portrait sheet.
    typedef std::vector<std::pair<int, int>> Walk;
    const std::map<std::string, Walk> walks = {
        {"RightBottom", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},   {"BottomRight", {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
        {"LeftBottom", {{1, 0}, {0, 0}, {1, 1}, {0, 1}}},    {"BottomLeft", {{1, 0}, {1, 1}, {0, 0}, {0, 1}}},
        {"RightTop", {{0, 1}, {1, 1}, {0, 0}, {1, 0}}},      {"TopRight", {{0, 1}, {0, 0}, {1, 1}, {1, 0}}},
        {"LeftTop", {{1, 1}, {0, 1}, {1, 0}, {0, 0}}},       {"TopLeft", {{1, 1}, {1, 0}, {0, 1}, {0, 0}}},
        {"RightorBottom", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}}, {"LeftorTop", {{1, 1}, {0, 1}, {1, 0}, {0, 0}}},
    };
    const std::vector<std::string> offered = OfferedOrders();
    ASSERT_EQ(offered.size(), walks.size());
    const float cellWidth = (A4Width - 2 * Margin) / 2, cellHeight = (A4Height - 2 * Margin) / 2;
    for (const std::string& order : offered) {
        SCOPED_TRACE(order);
        ASSERT_EQ(walks.count(order), 1u);
        Restart();
        std::vector<Image> sheets = Job(NupFeature("JobNUpAllDocumentsContiguously", 4) +
                                            Option("ns0000:JobNUpContiguouslyPresentationOrder", "ns0000:" + order),
                                        4);
        ASSERT_EQ(sheets.size(), 1u);
        for (int page = 0; page < 4; ++page) {
            const std::pair<int, int> cell = walks.at(order)[size_t(page)];
            const float x = Margin + cellWidth * (float(cell.first) + 0.5f);
            const float y = Margin + cellHeight * (float(cell.second) + 0.5f);
            EXPECT_TRUE(Near(sheets[0].At(int(x * Pixel), int(y * Pixel)), Rgb[page]))
                << "page " << page + 1 << " is not in cell " << cell.first << "," << cell.second;
        }
    }
}

}  // namespace
}  // namespace nup_test

namespace nup_test {
namespace {

// The grid of a layout on a portrait sheet: columns and rows.
const std::map<int, std::pair<int, int>> Grids = {{2, {1, 2}}, {4, {2, 2}},  {6, {2, 3}},  {8, {2, 4}},
                                                  {9, {3, 3}}, {16, {4, 4}}, {32, {4, 8}}};

// The first and last pixel (at the resolution's pixel size) a span of the
// sheet may ink: its own, and one more on either side for the renderer's
// rounding of a clip to whole pixels.
std::pair<int, int> PixelSpan(float start, float end, float pixelSize)
{
    return {int(std::floor(start * pixelSize)) - 1, int(std::ceil(end * pixelSize))};
}

// A page inked to its edges (full bleed) beside a blank one: on every layout,
// in every presentation order, with and without borders, the page's ink stays
// inside one cell of the sheet's grid; nothing of it reaches the blank page's
// cell or the sheet's margin.
TEST_F(NupSheetTest, AFullBleedPageStaysInItsCell)
{
    const int dpi = 96;
    const float pixel = dpi / 96.0f;
    const std::vector<int> red = Rgb[0];
    for (const std::string& order : OfferedOrders())
        for (const auto& grid : Grids)
            for (bool border : {false, true})
                for (bool landscapePages : {false, true}) {
                    if (landscapePages && order != "RightBottom") continue;
                    const int pages = grid.first, columns = grid.second.first, rows = grid.second.second;
                    SCOPED_TRACE(order + " " + std::to_string(pages) + "-up" + (border ? " with borders" : "") +
                                 (landscapePages ? ", landscape pages" : ""));
                    Restart();
                    SetJobTicket(NupFeature("JobNUpAllDocumentsContiguously", pages) +
                                 Option("ns0000:JobNUpContiguouslyPresentationOrder", "ns0000:" + order) +
                                 Option("ns0000:JobPrintNupBorder", border ? "ns0000:ON" : "ns0000:OFF"));
                    AddStart();
                    AddDocument();
                    const float width = landscapePages ? A4Height : A4Width;
                    const float height = landscapePages ? A4Width : A4Height;
                    AddPage(PageSpec{width, height, Rect(0, 0, width, height, Colours[0]), ""});
                    AddPage(PageSpec{width, height, "", ""});
                    ASSERT_EQ(Run(), S_OK);
                    std::vector<Image> sheets = RenderSent(dpi);
                    ASSERT_EQ(sheets.size(), 1u);
                    const Image& sheet = sheets[0];
                    const float cellWidth = (A4Width - 2 * Margin) / float(columns);
                    const float cellHeight = (A4Height - 2 * Margin) / float(rows);
                    // The cell of the ink's middle, and the ink's box.
                    long count = 0, sumX = 0, sumY = 0;
                    int left = sheet.width, top = sheet.height, right = -1, bottom = -1;
                    for (int y = 0; y < sheet.height; ++y)
                        for (int x = 0; x < sheet.width; ++x) {
                            const size_t at = (size_t(y) * size_t(sheet.width) + size_t(x)) * 3;
                            if (std::abs(int((unsigned char)sheet.rgb[at]) - red[0]) > 40 ||
                                std::abs(int((unsigned char)sheet.rgb[at + 1]) - red[1]) > 40 ||
                                std::abs(int((unsigned char)sheet.rgb[at + 2]) - red[2]) > 40)
                                continue;
                            ++count, sumX += x, sumY += y;
                            left = std::min(left, x), right = std::max(right, x);
                            top = std::min(top, y), bottom = std::max(bottom, y);
                        }
                    // The page fills most of its cell.
                    ASSERT_GT(count, long(0.4f * cellWidth * cellHeight * pixel * pixel));
                    const int column = int((float(sumX) / float(count) / pixel - Margin) / cellWidth);
                    const int row = int((float(sumY) / float(count) / pixel - Margin) / cellHeight);
                    ASSERT_TRUE(column >= 0 && column < columns && row >= 0 && row < rows);
                    const std::pair<int, int> across =
                        PixelSpan(Margin + cellWidth * float(column), Margin + cellWidth * float(column + 1), pixel);
                    const std::pair<int, int> down =
                        PixelSpan(Margin + cellHeight * float(row), Margin + cellHeight * float(row + 1), pixel);
                    EXPECT_GE(left, across.first) << "into the cell or margin on the left";
                    EXPECT_LE(right, across.second) << "into the cell or margin on the right";
                    EXPECT_GE(top, down.first) << "into the cell or margin above";
                    EXPECT_LE(bottom, down.second) << "into the cell or margin below";
                }
}

}  // namespace
}  // namespace nup_test
