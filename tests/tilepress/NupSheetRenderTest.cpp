// N-up sheets of the sizes and orders users pick, checked in mutool's
// rendering: landscape sheets (a rotated standard size and a custom size)
// carry every cell inside the sheet, and every presentation order the
// capabilities offer prints its pages where the order puts them.
#include "NupFilterSupport.h"

#include <algorithm>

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
