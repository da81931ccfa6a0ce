/*
 * Turns a printed stream into page images and measures them against reference images.
 * ReadPageRecords finds the PJL jobs and has a RecordReader collect their pages; DecodePage then
 * picks the decoder by the page's compression. Every image, decoded or rendered, ends up as ink
 * values from 0 for white to 255 for full ink, so that Compare can hold any two against each other
 * cell by cell. ComparePlaced does the same where the scale between the two is not known exactly.
 */
#include "PrintedPages.h"

#include "../alla/AllaTestSupport.h"
#include "../host/TestSupport.h"
#include "../jbz/JbigKitReference.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace printtest {

namespace {

const std::string kEnterBrix = "@PJL ENTER LANGUAGE=BRIX\r\n";

// A cursor that only moves forward through one job's binary records. It keeps a reference to the
// stream, which must outlive it.
class RecordReader {
public:
    RecordReader(const std::string& stream, size_t at, std::uint32_t job) : m_stream(stream), m_at(at), m_job(job) {}

    // Values gather in page until a data block arrives, which completes the page and appends it.
    // Returns true only at the job end tag; a stream that stops earlier or holds an unknown value
    // type gives false, with the pages completed so far kept in the list.
    bool ReadJob(std::vector<PageRecord>& pages)
    {
        PageRecord page;
        while (m_at < m_stream.size()) {
            const unsigned tag = Byte();
            if (tag == 0x42) return true;  // job end
            // These tags are read without a value. Taking a type byte after them would put the
            // reader out of step with everything that follows.
            if (tag == 0x41 || tag == 0x44 || tag == 0x51 || tag == 0x52 || tag == 0x53) continue;
            // Starts from a clean record, so that a value missing on this page is not inherited
            // from the one before.
            if (tag == 0x43) {
                page = PageRecord();
                page.job = m_job;
                continue;
            }
            const unsigned type = Byte();
            // A data block gives its length as a typed value of its own: B1 A4 10 00 00 00
            // announces 16 bytes. The length is checked against the stream before anything is
            // copied.
            if (type == 0xB1) {
                uint64_t length = Value(Byte());
                if (m_at + length > m_stream.size()) return false;
                page.data.assign(m_stream.begin() + long(m_at), m_stream.begin() + long(m_at + length));
                m_at += length;
                pages.push_back(page);
                continue;
            }
            uint64_t first = 0, second = 0;
            // C2 and C3 hold a pair of two-byte values and C4 a pair of four-byte ones; any other
            // type is taken as a single value.
            if (type == 0xC2 || type == 0xC3) {
                first = Value(0xA2);
                second = Value(0xA2);
            } else if (type == 0xC4) {
                first = Value(0xA4);
                second = Value(0xA4);
            } else {
                first = Value(type);
            }
            // Must come before the switch, so that a value cut off by the end of the stream is
            // never stored.
            if (m_failed) return false;
            switch (tag) {
            case 0x92: page.tray = int(first); break;
            case 0x94: page.paper = int(first); break;
            case 0x98: page.side = int(first); break;
            case 0x99: page.number = uint32_t(first); break;
            case 0x9A: page.width = uint32_t(first), page.height = uint32_t(second); break;
            case 0x9B: page.blank = first != 0; break;
            case 0x9C: page.compression = int(first); break;
            case 0x9D: page.imageType = int(first); break;
            case 0xA2: page.linePixels = uint32_t(first); break;
            // The value of an unlisted tag has already been consumed, so ignoring it keeps the
            // reader in step.
            default: break;
            }
        }
        return false;
    }
    size_t Position() const { return m_at; }

private:
    // Past the end it returns 0 and sets m_failed, which is never cleared. The cast keeps bytes
    // from 0x80 up from turning negative where char is signed.
    unsigned Byte()
    {
        if (m_at >= m_stream.size()) {
            m_failed = true;
            return 0;
        }
        return static_cast<unsigned char>(m_stream[m_at++]);
    }
    // Little-endian: type 0xA2 followed by 2C 01 gives 0x012C, or 300. An unknown type reads
    // nothing and fails, because its size can't be told.
    uint64_t Value(unsigned type)
    {
        const int bytes = type == 0xA1 ? 1 : type == 0xA2 ? 2 : type == 0xA4 ? 4 : 0;
        if (bytes == 0) m_failed = true;
        uint64_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= uint64_t(Byte()) << (8 * i);
        return value;
    }

    const std::string& m_stream;
    size_t m_at;
    std::uint32_t m_job;
    bool m_failed = false;
};

// Little-endian; the caller makes sure that four bytes are there from at onwards.
uint32_t Word(const std::vector<uint8_t>& data, size_t at)
{
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 | uint32_t(data[at + 3]) << 24;
}

// The data is a 48-byte header followed by five streams, the last of which has no listed length
// and takes what remains. One-channel pages list only streams 0 and 2, leaving 1 and 3 empty. With
// 1000 bytes and listed lengths of 100 and 200, listed becomes 348 and the last stream gets 652.
InkImage DecodeAlla(const PageRecord& page)
{
    InkImage image;
    const bool colour = page.imageType == 0x8B;
    const int channels = colour ? 4 : 1;
    EXPECT_GE(page.data.size(), 48u);
    if (page.data.size() < 48) return image;
    uint32_t sizes[5] = {};
    if (colour) {
        for (int i = 0; i < 4; ++i) sizes[i] = Word(page.data, 32 + 4 * i);
    } else {
        sizes[0] = Word(page.data, 32);
        sizes[2] = Word(page.data, 36);
    }
    // Summed in 64 bits, since the 32-bit lengths could wrap round and slip past the check below.
    // EXPECT_LE only records the failure; the return is what keeps the copies within the data.
    uint64_t listed = 48;
    for (uint32_t size : sizes) listed += size;
    EXPECT_LE(listed, page.data.size());
    if (listed > page.data.size()) return image;
    sizes[4] = uint32_t(page.data.size() - listed);
    alla_test::Streams streams;
    size_t offset = 48;
    for (int i = 0; i < 5; ++i) {
        streams[i].assign(page.data.begin() + long(offset), page.data.begin() + long(offset + sizes[i]));
        offset += sizes[i];
    }
    alla_test::Image decoded =
        alla_test::DecodeAlla5ch(streams, int(page.linePixels), int(page.height), channels, 1 << 20);
    // As wide as the coded line, which is what the decoder was given, and not the page's own
    // width.
    image.width = int(page.linePixels);
    image.height = int(page.height);
    image.ink.resize(size_t(image.width) * image.height);
    // Should the decoder return fewer pixels than the page has, the rest keep the zero that resize
    // gave them and count as white.
    for (size_t i = 0; i < image.ink.size() && (i + 1) * channels <= decoded.pixels.size(); ++i) {
        const uint8_t* pixel = &decoded.pixels[i * channels];
        if (channels == 1) {
            image.ink[i] = pixel[0];
            continue;
        }
        // The darkness of the naive RGB of C, M, Y and K.
        const double white = (255.0 - pixel[3]) / 255.0;
        // Full black makes white 0 and so the ink 255. Full cyan alone leaves a luma of 0.701 *
        // 255, about 178.8, and so an ink of 76.
        const double luma = white * (0.299 * (255 - pixel[0]) + 0.587 * (255 - pixel[1]) + 0.114 * (255 - pixel[2]));
        image.ink[i] = uint8_t(std::lround(255.0 - luma));
    }
    return image;
}

InkImage DecodeJbig(const PageRecord& page)
{
    InkImage image;
    jbztest::Bitmap bitmap;
    EXPECT_TRUE(jbztest::DecodeWithJbigKit(page.data, bitmap)) << "page " << page.number;
    image.width = int(bitmap.width);
    image.height = int(bitmap.height);
    image.ink.resize(size_t(image.width) * image.height);
    // Bits are packed with the leftmost pixel in the highest bit, and rows are LineBytes() apart.
    // Pixel x = 10 is in byte 1, shifted down by 5.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.ink[size_t(y) * image.width + x] =
                (bitmap.bits[size_t(y) * bitmap.LineBytes() + x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
    return image;
}

InkImage ReadPgm(const std::string& bytes)
{
    InkImage image;
    std::istringstream in(bytes);
    std::string magic;
    int maximum = 0;
    in >> magic >> image.width >> image.height >> maximum;
    // Exactly one whitespace byte separates the header from the pixels; leaving it unread would
    // shift the whole image by one.
    in.get();
    EXPECT_EQ(magic, "P5");
    image.ink.resize(size_t(image.width) * image.height);
    in.read(reinterpret_cast<char*>(image.ink.data()), std::streamsize(image.ink.size()));
    // PGM stores lightness, so 255 (white) becomes ink 0.
    for (uint8_t& value : image.ink) value = uint8_t(255 - value);
    return image;
}

// The mean ink of a rectangle, clipped to the image (outside it: no ink).
double MeanInk(const InkImage& image, int x0, int y0, int x1, int y1)
{
    double sum = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, image.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, image.width); ++x) sum += image.At(x, y);
    // Divides by the whole rectangle, not the clipped part: a rectangle half outside the image
    // with ink 200 in the other half has a mean of 100.
    const double count = double(x1 - x0) * double(y1 - y0);
    return count > 0 ? sum / count : 0;
}

}  // namespace

std::vector<PageRecord> ReadPageRecords(const std::string& stream)
{
    std::vector<PageRecord> pages;
    std::uint32_t job = 0;
    // The search resumes where the reader stopped, so bytes inside a job's page data that look
    // like the marker don't start another job. Jobs are numbered from 0 in stream order.
    for (size_t at = stream.find(kEnterBrix); at != std::string::npos; at = stream.find(kEnterBrix, at)) {
        RecordReader reader(stream, at + kEnterBrix.size(), job++);
        EXPECT_TRUE(reader.ReadJob(pages)) << "a Brix job ends early at byte " << reader.Position();
        at = reader.Position();
    }
    return pages;
}

InkImage DecodePage(const PageRecord& page)
{
    if (page.compression == 5) return DecodeJbig(page);
    if (page.compression == 1) return DecodeAlla(page);
    ADD_FAILURE() << "page " << page.number << " has compression " << page.compression;
    return InkImage();
}

std::vector<InkImage> RenderWithMutool(const std::string& package, int dpi, const std::string& workFolder)
{
    const std::string folder = workFolder + "/mutool-" + std::to_string(dpi);
    mkdir(folder.c_str(), 0700);
    hosttest::RunResult result = hosttest::RunProgram(
        {"mutool", "draw", "-q", "-r", std::to_string(dpi), "-c", "gray", "-F", "pgm", "-o", folder + "/page%d.pgm", package},
        workFolder);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::vector<InkImage> pages;
    // mutool numbers its files from 1; the first missing number ends the list.
    for (int i = 1; hosttest::Exists(folder + "/page" + std::to_string(i) + ".pgm"); ++i)
        pages.push_back(ReadPgm(hosttest::ReadFile(folder + "/page" + std::to_string(i) + ".pgm")));
    return pages;
}

// Does nothing unless PRINTTEST_KEEP names a folder. The ink is inverted back to lightness, so the
// PGM looks like the page.
void KeepForInspection(const InkImage& image, const std::string& name)
{
    const char* folder = std::getenv("PRINTTEST_KEEP");
    if (!folder || !*folder) return;
    std::string bytes = "P5\n" + std::to_string(image.width) + " " + std::to_string(image.height) + "\n255\n";
    for (uint8_t ink : image.ink) bytes += char(255 - ink);
    hosttest::WriteFile(std::string(folder) + "/" + name + ".pgm", bytes);
}

// Lays a grid of whole cells over the reference and maps each to the page by scale; a partial cell
// at the right or bottom edge is left out. With cells of 8, a scale of 6 and a frame of 50, the
// cell at x = 8 maps to 48..96 and is skipped, while the one at 16 maps to 96..144 and counts.
Comparison Compare(const InkImage& page, const InkImage& reference, int cellPixels, double scale, int framePixels)
{
    Comparison result;
    std::vector<double> ours, theirs;
    for (int y = 0; y + cellPixels <= reference.height; y += cellPixels) {
        for (int x = 0; x + cellPixels <= reference.width; x += cellPixels) {
            const int x0 = int(x * scale), y0 = int(y * scale);
            const int x1 = int((x + cellPixels) * scale), y1 = int((y + cellPixels) * scale);
            // Cut off by the paper, or in the white frame the printer cannot print.
            if (x0 < framePixels || y0 < framePixels || x1 > page.width - framePixels || y1 > page.height - framePixels)
                continue;
            const double expected = MeanInk(reference, x, y, x + cellPixels, y + cellPixels);
            const double got = MeanInk(page, x0, y0, x1, y1);
            ++result.cells;
            ours.push_back(got);
            theirs.push_back(expected);
            // By now the faint cell is already in cells and in the correlation; it is only kept
            // out of the ink count.
            if (expected < 16) continue;  // faint rules and tints may fall between printed dots
            ++result.inkedCells;
            // In a printed cell of 48 x 48 pixels, five pixels of full ink give a mean of 0.55 and
            // pass, while four give 0.44 and count as missed.
            if (got < 0.5) ++result.missedCells;
        }
    }
    const double n = double(ours.size());
    double mo = 0, mt = 0;
    for (size_t i = 0; i < ours.size(); ++i) mo += ours[i] / n, mt += theirs[i] / n;
    double so = 0, st = 0, cross = 0;
    for (size_t i = 0; i < ours.size(); ++i) {
        so += (ours[i] - mo) * (ours[i] - mo);
        st += (theirs[i] - mt) * (theirs[i] - mt);
        cross += (ours[i] - mo) * (theirs[i] - mt);
    }
    // An evenly filled page, a blank one included, has no variance and gets 0 instead of a
    // division by zero. The same holds when no cell was compared.
    result.correlation = so > 0 && st > 0 ? cross / std::sqrt(so * st) : 0;
    return result;
}

Comparison ComparePlaced(const InkImage& page, const InkImage& reference, int cellPixels, double resolutionRatio,
                         int framePixels)
{
    const double acrossFit = double(page.width) / reference.width, downFit = double(page.height) / reference.height;
    Comparison best;
    bool first = true;
    // A page may be placed at the plain resolution ratio or fitted to the paper's width, height or
    // both, so each scale is tried and the best correlation wins. On a tie the earlier scale
    // stays. The missed cells returned are those of the winning scale, not the lowest count found.
    for (double scale : {resolutionRatio, acrossFit, downFit, std::min(acrossFit, downFit)}) {
        Comparison candidate = Compare(page, reference, cellPixels, scale, framePixels);
        if (first || candidate.correlation > best.correlation) best = candidate;
        first = false;
    }
    return best;
}

}  // namespace printtest
