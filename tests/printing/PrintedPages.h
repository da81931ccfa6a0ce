// The printer stream read back: the page records of every Brix job, their
// data decoded with the project's alla decoder or jbigkit, and page images
// of other renderers to hold them against.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace printtest {

// A page as ink per pixel: 0 no ink, 255 full ink.
struct InkImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> ink;
    std::uint8_t At(int x, int y) const { return ink[std::size_t(y) * width + x]; }
};

struct PageRecord {
    std::uint32_t job = 0;         // the PJL job it belongs to, from 0
    std::uint32_t number = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t linePixels = 0;  // the encoder's pixels per line
    int compression = 0;           // 0 none, 1 Alla5ch, 5 JBIG
    int imageType = 0;             // 1 mono, 9 mono planes, 0x8B colour planes
    bool blank = false;
    int tray = -1;                 // the record's tray byte
    int side = -1;                 // 0 one-sided, 1 front, 2 back
    int paper = -1;                // the paper code
    std::vector<std::uint8_t> data;
};

// Every page record of every job in the stream, in order; a malformed
// stream fails the calling test.
std::vector<PageRecord> ReadPageRecords(const std::string& stream);

// The page's ink, decoded from its record (CMYK as the darkness of its naive
// RGB).
InkImage DecodePage(const PageRecord& page);

// The pages of a package as mutool draws them in grey at dpi, as ink.
std::vector<InkImage> RenderWithMutool(const std::string& package, int dpi, const std::string& workFolder);

// Square cells of the reference (cellPixels wide) held against the same place
// of the page, which has scale times the reference's resolution and the same
// origin, leaving out the page's white frame (framePixels wide) and what the
// paper cuts off: the cells where the reference has ink and the page has
// none are what the page misses.
struct Comparison {
    int cells = 0;
    int inkedCells = 0;      // cells where the reference has ink
    int missedCells = 0;     // of those, cells the page leaves blank
    double correlation = 0;  // of the cells' mean ink
};
Comparison Compare(const InkImage& page, const InkImage& reference, int cellPixels, double scale, int framePixels);

// The same for a page placed on the paper at its origin either at its own size
// (resolutionRatio: the page's resolution over the reference's) or fitted to
// the paper's width or height, whichever places the ink best.
Comparison ComparePlaced(const InkImage& page, const InkImage& reference, int cellPixels, double resolutionRatio,
                         int framePixels);

// Writes the image as <name>.pgm into the folder $PRINTTEST_KEEP names, if set.
void KeepForInspection(const InkImage& image, const std::string& name);

}  // namespace printtest
