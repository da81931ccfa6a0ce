// Every way a line reaches the engine (runs of equal pixels, runs broken at
// odd places, interleaved, planar, permuted and reversed channels, in place)
// gives exactly the bytes of the pixel-by-pixel reference, for the table
// conversion, the plain formula and the grey formula; every tetrahedron of
// the table conversion in every grid cell.

#include "CstFixtures.h"
#include "Corpus.h"
#include "MutoolPage.h"

#include "base/imaging/jbz/DitherScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <string>

using namespace csttest;
using base::imaging::cst::Cst;
using base::imaging::cst::CstLine;

namespace {

typedef std::vector<std::uint8_t> Bytes;

enum class Mode { DlutIdentityCurves, DlutBentCurves, Plain, Grey };

const char* ModeName(Mode mode)
{
    switch (mode) {
    case Mode::DlutIdentityCurves: return "table";
    case Mode::DlutBentCurves: return "table with bent curves";
    case Mode::Plain: return "plain";
    case Mode::Grey: return "grey";
    }
    return "?";
}

bool IsColour(Mode mode) { return mode != Mode::Grey; }

// One engine per mode with its table; bent curves send the ends of every
// curve to 0 and 255 so that white and black are reached off the corners.
class Engine {
public:
    explicit Engine(Mode mode)
        : m_mode(mode),
          m_table(RandomEntry),
          m_configuration(IsColour(mode) ? 1 : 2, mode == Mode::DlutIdentityCurves || mode == Mode::DlutBentCurves ? 1 : 0)
    {
        if (mode == Mode::DlutBentCurves)
            for (unsigned c = 0; c < 3; ++c)
                for (unsigned v = 0; v < 256; ++v)
                    m_table.SetCurve(c, v, std::uint8_t(v < 4 + c ? 0 : v > 249 - c ? 255 : (v * 5 + c * 40) % 251));
        m_bridge.tables[0] = &m_table;
        m_cst.reset(new Cst(&m_bridge, &m_configuration));
    }

    Mode GetMode() const { return m_mode; }
    Cst& GetCst() { return *m_cst; }
    unsigned OutputChannels() const { return IsColour(m_mode) ? 4 : 1; }

    // Output bytes packed per pixel (C, M, Y, K or K).
    Bytes Reference(const Bytes& bgra) const
    {
        Bytes out;
        for (std::size_t i = 0; i + 3 < bgra.size(); i += 4) {
            const unsigned b = bgra[i], g = bgra[i + 1], r = bgra[i + 2], a = bgra[i + 3];
            if (m_mode == Mode::Grey) {
                out.push_back(ReferenceGrey(b, g, r, a));
                continue;
            }
            const Cmyk cmyk = m_mode == Mode::Plain ? ReferencePlain(b, g, r, a) : ReferenceDlut(m_table, b, g, r, a);
            out.insert(out.end(), {cmyk.c, cmyk.m, cmyk.y, cmyk.k});
        }
        return out;
    }

private:
    Mode m_mode;
    TestDlut m_table;
    MapBridge m_bridge;
    FakeConfiguration m_configuration;
    std::unique_ptr<Cst> m_cst;
};

// How the line's bytes are laid out and pointed at.
enum class Layout { Interleaved, InPlace, Planar, PermutedInput, PermutedOutput, Reversed };

const char* LayoutName(Layout layout)
{
    switch (layout) {
    case Layout::Interleaved: return "interleaved";
    case Layout::InPlace: return "in place";
    case Layout::Planar: return "planar";
    case Layout::PermutedInput: return "permuted input";
    case Layout::PermutedOutput: return "permuted output";
    case Layout::Reversed: return "reversed";
    }
    return "?";
}

constexpr std::uint8_t kUntouched = 0xEE;

// Converts with the given layout and returns the output packed per pixel.
// Planar: one plane per channel, step 1. Permuted: the input in memory as
// R, G, B, A, or the output as K, Y, M, C. Reversed: step -4 from the last
// pixel, so the engine walks the line backwards.
Bytes ConvertWith(Engine& engine, Layout layout, const Bytes& bgra)
{
    const std::int32_t count = std::int32_t(bgra.size() / 4);
    const unsigned channels = engine.OutputChannels();
    Bytes in = bgra;
    Bytes outBuffer(std::size_t(count) * 4, kUntouched);
    std::uint8_t* inPointers[4];
    std::uint8_t* outPointers[4];
    std::int16_t inStep = 4, outStep = std::int16_t(channels);
    Bytes result(std::size_t(count) * channels);
    switch (layout) {
    case Layout::Interleaved:
    case Layout::InPlace: {
        std::uint8_t* out = layout == Layout::InPlace ? in.data() : outBuffer.data();
        for (unsigned c = 0; c < 4; ++c) inPointers[c] = in.data() + c;
        for (unsigned c = 0; c < channels; ++c) outPointers[c] = out + c;
        break;
    }
    case Layout::Planar:
        for (std::int32_t i = 0; i < count; ++i)
            for (unsigned c = 0; c < 4; ++c) in[c * count + i] = bgra[4 * i + c];
        for (unsigned c = 0; c < 4; ++c) inPointers[c] = in.data() + c * count;
        for (unsigned c = 0; c < channels; ++c) outPointers[c] = outBuffer.data() + c * count;
        inStep = outStep = 1;
        break;
    case Layout::PermutedInput:
        for (std::int32_t i = 0; i < count; ++i) {
            in[4 * i] = bgra[4 * i + 2];
            in[4 * i + 2] = bgra[4 * i];
        }
        inPointers[0] = in.data() + 2, inPointers[1] = in.data() + 1, inPointers[2] = in.data(), inPointers[3] = in.data() + 3;
        for (unsigned c = 0; c < channels; ++c) outPointers[c] = outBuffer.data() + c;
        break;
    case Layout::PermutedOutput:
        for (unsigned c = 0; c < 4; ++c) inPointers[c] = in.data() + c;
        for (unsigned c = 0; c < channels; ++c) outPointers[c] = outBuffer.data() + channels - 1 - c;
        break;
    case Layout::Reversed:
        for (unsigned c = 0; c < 4; ++c) inPointers[c] = in.data() + 4 * (count - 1) + c;
        for (unsigned c = 0; c < channels; ++c) outPointers[c] = outBuffer.data() + channels * (count - 1) + c;
        inStep = -4;
        outStep = std::int16_t(-int(channels));
        break;
    }
    CstLine inLine{4, inStep, count, inPointers};
    CstLine outLine{std::uint16_t(channels), outStep, count, outPointers};
    engine.GetCst().Convert(&inLine, &outLine);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::ptrdiff_t walked = layout == Layout::Reversed ? count - 1 - i : i;
        for (unsigned c = 0; c < channels; ++c) result[i * channels + c] = *(outPointers[c] + walked * outStep);
    }
    return result;
}

// What a layout must give: the reference, except that the plain formula
// writes nothing when the output step is below 4 (planar, or backwards).
Bytes Expected(const Engine& engine, Layout layout, const Bytes& bgra)
{
    if (engine.GetMode() == Mode::Plain && (layout == Layout::Planar || layout == Layout::Reversed))
        return Bytes(bgra.size(), kUntouched);
    return engine.Reference(bgra);
}

void Put(Bytes& line, std::size_t pixel, std::uint32_t bgra)
{
    for (unsigned c = 0; c < 4; ++c) line[4 * pixel + c] = std::uint8_t(bgra >> (8 * c));
}

constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

// Lines of pixels (0xAARRGGBB) in runs: each run takes the value drawn at its
// first pixel and lasts 1 to longestRun pixels.
struct Generator {
    const char* name;
    std::size_t longestRun;
    std::function<std::uint32_t(std::size_t x, std::size_t width, std::mt19937& random)> value;
};

std::vector<Generator> Generators()
{
    return {
        {"white", 1, [](std::size_t, std::size_t, std::mt19937&) { return kWhite; }},
        {"white broken at odd places", 1,
         [](std::size_t x, std::size_t width, std::mt19937& random) {
             const bool broken = x % 7 == 3 || x % 13 == 12 || x + 1 == width || x % 16 == 15;
             return broken ? std::uint32_t(random()) | 0xFF000000u : kWhite;
         }},
        {"white with near-white pixels", 1,
         [](std::size_t, std::size_t, std::mt19937& random) {
             const unsigned pick = random() % 6;
             return pick < 4 ? kWhite & ~(1u << (8 * pick)) : kWhite;
         }},
        {"transparent runs of any colour", 37,
         [](std::size_t, std::size_t, std::mt19937& random) {
             const std::uint32_t colour = random() & 0x00FFFFFFu;
             return random() % 4 == 0 ? kWhite : colour;
         }},
        {"runs of opaque colours", 37,
         [](std::size_t, std::size_t, std::mt19937& random) {
             const unsigned pick = random() % 5;
             return pick == 0 ? kWhite : pick == 1 ? 0xFF000000u : std::uint32_t(random()) | 0xFF000000u;
         }},
        {"runs with partial alpha", 37, [](std::size_t, std::size_t, std::mt19937& random) { return std::uint32_t(random()); }},
        {"noise", 1, [](std::size_t, std::size_t, std::mt19937& random) { return std::uint32_t(random()); }},
        {"alpha 0, 1, 254 and 255 in short runs", 5,
         [](std::size_t, std::size_t, std::mt19937& random) {
             static const std::uint32_t alphas[] = {0, 1, 254, 255};
             return (std::uint32_t(random()) & 0x00FFFFFFu) | (alphas[random() % 4] << 24);
         }},
        {"edges between a few colours", 3,
         [](std::size_t, std::size_t, std::mt19937& random) {
             static const std::uint32_t colours[] = {kWhite, 0xFF000000u, 0xFF7F7F7Fu, 0xFF1060C0u, 0x80000000u, 0xFEFFFFFFu};
             return colours[random() % 6];
         }},
    };
}

Bytes MakeLine(const Generator& generator, std::size_t width, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes line(width * 4);
    std::uint32_t value = 0;
    for (std::size_t x = 0, end = 0; x < width; ++x) {
        if (x >= end) {
            value = generator.value(x, width, random);
            end = x + 1 + random() % generator.longestRun;
        }
        Put(line, x, value);
    }
    return line;
}

std::string FirstDifference(const Bytes& actual, const Bytes& expected, unsigned channels)
{
    if (actual.size() != expected.size()) return "sizes differ";
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (actual[i] != expected[i])
            return "pixel " + std::to_string(i / channels) + " channel " + std::to_string(i % channels) + ": " +
                   std::to_string(actual[i]) + " instead of " + std::to_string(expected[i]);
    return "";
}

// Pixels whose red, green and blue walk through every combination of the
// three fractions inside a grid cell (value % 16), each combination in a
// cell of its own choosing among all sixteen along each axis, opaque and
// partly transparent.
Bytes EveryFractionLine()
{
    std::mt19937 random(5);
    Bytes line;
    for (unsigned alpha : {255u, 254u})
        for (unsigned fractions = 0; fractions < 4096; ++fractions) {
            const unsigned f[3] = {fractions & 15, (fractions >> 4) & 15, fractions >> 8};
            std::uint8_t bgra[4];
            for (unsigned c = 0; c < 3; ++c) bgra[c] = std::uint8_t(16 * (random() % 16) + f[c]);
            bgra[3] = std::uint8_t(alpha);
            line.insert(line.end(), bgra, bgra + 4);
        }
    return line;
}

const Mode kModes[] = {Mode::DlutIdentityCurves, Mode::DlutBentCurves, Mode::Plain, Mode::Grey};
const Layout kLayouts[] = {Layout::Interleaved,   Layout::InPlace,        Layout::Planar,
                           Layout::PermutedInput, Layout::PermutedOutput, Layout::Reversed};

TEST(CstLineIdentityTest, EveryLayoutAndRunPatternMatchesTheReference)
{
    const std::size_t widths[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 257, 1031};
    for (Mode mode : kModes) {
        Engine engine(mode);
        for (const Generator& generator : Generators())
            for (std::size_t width : widths)
                for (Layout layout : kLayouts) {
                    const Bytes line = MakeLine(generator, width, unsigned(width * 31 + 7));
                    const std::string difference = FirstDifference(ConvertWith(engine, layout, line),
                                                                   Expected(engine, layout, line), engine.OutputChannels());
                    ASSERT_EQ(difference, "") << ModeName(mode) << ", " << generator.name << ", width " << width << ", "
                                              << LayoutName(layout);
                }
    }
}

TEST(CstLineIdentityTest, EveryTetrahedronInEveryCellMatchesTheReference)
{
    const Bytes line = EveryFractionLine();
    for (Mode mode : {Mode::DlutIdentityCurves, Mode::DlutBentCurves}) {
        Engine engine(mode);
        for (Layout layout : {Layout::Interleaved, Layout::InPlace, Layout::Planar})
            ASSERT_EQ(FirstDifference(ConvertWith(engine, layout, line), engine.Reference(line), engine.OutputChannels()), "")
                << ModeName(mode) << ", " << LayoutName(layout);
    }
}

// The output line may be shorter than the input: only its pixels are
// written, however the runs fall.
TEST(CstLineIdentityTest, ConvertsOnlyThePixelsOfTheShorterLine)
{
    for (Mode mode : kModes) {
        Engine engine(mode);
        const unsigned channels = engine.OutputChannels();
        Bytes in(40 * 4, 0xFF);
        Put(in, 3, 0xFF102030u);
        Bytes out(40 * channels, kUntouched);
        std::uint8_t* inPointers[4] = {&in[0], &in[1], &in[2], &in[3]};
        std::uint8_t* outPointers[4] = {&out[0], &out[channels > 1 ? 1 : 0], &out[channels > 1 ? 2 : 0],
                                        &out[channels > 1 ? 3 : 0]};
        CstLine inLine{4, 4, 40, inPointers};
        CstLine outLine{std::uint16_t(channels), std::int16_t(channels), 21, outPointers};
        engine.GetCst().Convert(&inLine, &outLine);
        const Bytes expected = engine.Reference(Bytes(in.begin(), in.begin() + 21 * 4));
        EXPECT_EQ(Bytes(out.begin(), out.begin() + 21 * channels), expected) << ModeName(mode);
        EXPECT_EQ(Bytes(out.begin() + 21 * channels, out.end()), Bytes(19 * channels, kUntouched)) << ModeName(mode);
    }
}

// The line in K screened at once (interleaved, or pixel by pixel in another
// layout) is the reference grey line screened by the JBIG stage's screen:
// count pixels, the line's first and K 0 after them, for every row of the
// matrix.
Bytes ScreenedAtOnce(Engine& engine, const Bytes& bgra, bool planar, std::uint32_t y, std::size_t count)
{
    const std::int32_t width = std::int32_t(bgra.size() / 4);
    Bytes in = bgra;
    std::uint8_t* pointers[4];
    std::int16_t step = 4;
    if (planar) {
        for (std::int32_t i = 0; i < width; ++i)
            for (unsigned c = 0; c < 4; ++c) in[c * width + i] = bgra[4 * i + c];
        for (unsigned c = 0; c < 4; ++c) pointers[c] = in.data() + c * width;
        step = 1;
    } else {
        for (unsigned c = 0; c < 4; ++c) pointers[c] = in.data() + c;
    }
    CstLine line{4, step, width, pointers};
    base::imaging::DitherScreen screen;
    Bytes bits((count + 7) / 8 + 1, kUntouched);
    engine.GetCst().ConvertScreened(&line, screen.ThresholdRow(y), count, bits.data());
    return bits;
}

Bytes ScreenedReference(const Engine& engine, const Bytes& bgra, std::uint32_t y, std::size_t count)
{
    const Bytes grey = engine.Reference(bgra);
    Bytes line(count);
    base::imaging::DitherScreen screen;
    screen.BinarizeLine(y, grey.data(), std::min(grey.size(), count), line.data(), count);
    Bytes bits(line.begin(), line.begin() + (count + 7) / 8);
    bits.push_back(kUntouched);
    return bits;
}

TEST(CstLineIdentityTest, GreyLineScreenedAtOnceIsTheGreyLineScreened)
{
    const std::size_t widths[] = {1, 7, 15, 16, 17, 63, 64, 65, 100, 257, 1031};
    Engine engine(Mode::Grey);
    unsigned row = 0;
    for (const Generator& generator : Generators())
        for (std::size_t width : widths)
            for (std::size_t count : {width, width + 5, (width + 7) / 8 * 8, width + 70})
                for (bool planar : {false, true}) {
                    const Bytes line = MakeLine(generator, width, unsigned(width * 17 + count));
                    row = (row + 7) % 64;
                    ASSERT_EQ(ScreenedAtOnce(engine, line, planar, row, count), ScreenedReference(engine, line, row, count))
                        << generator.name << ", width " << width << ", count " << count << ", row " << row
                        << (planar ? ", planar" : "");
                }
}

// A band of a real page at 600 dpi (a photograph, line art, a tinted panel
// and white margins), line by line as the colour stage converts it, and
// screened at once as the JBIG stage has it.
TEST(CstLineIdentityTest, RealPageBandMatchesTheReference)
{
    BRIX_REQUIRE_CORPUS();
    const corpus::DrawnPage page = corpus::DrawCopyWithMutool(
        corpus::Folder() / "long-report-33pages-images-mixed-orientation.xps", 4, 600, false, 2400, 48);
    if (page.Empty()) GTEST_SKIP() << "mutool could not draw the page";
    const Bytes bgra = corpus::BgraOf(page);
    const std::size_t lineBytes = std::size_t(page.width) * 4;
    for (Mode mode : kModes) {
        Engine engine(mode);
        for (std::uint32_t y = 0; y < page.height; ++y) {
            const Bytes line(bgra.begin() + y * lineBytes, bgra.begin() + (y + 1) * lineBytes);
            const Bytes expected = engine.Reference(line);
            for (Layout layout : {Layout::Interleaved, Layout::InPlace})
                ASSERT_EQ(FirstDifference(ConvertWith(engine, layout, line), expected, engine.OutputChannels()), "")
                    << ModeName(mode) << ", row " << 2400 + y << ", " << LayoutName(layout);
            if (mode == Mode::Grey) {
                const std::size_t count = (std::size_t(page.width) + 7) / 8 * 8;
                ASSERT_EQ(ScreenedAtOnce(engine, line, false, 2400 + y, count),
                          ScreenedReference(engine, line, 2400 + y, count))
                    << "screened, row " << 2400 + y;
            }
        }
    }
}

}  // namespace
