/*
 * Checks the codec adapters row by row, and checks Jako5ch, which re-codes a page held as five
 * code streams until it fits a byte budget. RunFallback plays the caller: it feeds each re-coded
 * page back in until Fallback returns 0 (done) or 1 (left alone) or throws, and records results,
 * pass counts and sizes in a FallbackRun. ExpectSoundResult then decodes the last page handed back
 * and compares it with the original pixels. The budget tests on synthetic, rendered and corpus
 * pages go through this pair, while the argument and stream failure tests call Jako5ch directly.
 */
#include "JakoTestPages.h"

#include "base/imaging/alla/Alla5ch.h"
#include "base/imaging/alla/Jako.h"
#include "base/imaging/alla/JakoCodecAdapter.h"
#include "base/exception/NotSupportedException.h"

#include <gtest/gtest.h>

#include "Corpus.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace base::imaging::alla;
using namespace jakotest;

namespace {

// An input buffer that counts how often it is sent back to a position: the
// wrapper rewinds its inputs once after every library pass.
class CountingBuffer : public std::stringbuf {
public:
    explicit CountingBuffer(const std::string& text) : std::stringbuf(text, std::ios::in) {}
    int m_rewinds = 0;

protected:
    // Only an absolute seekg(position) arrives here. tellg and relative seeks go through seekoff,
    // so they don't disturb the count.
    pos_type seekpos(pos_type position, std::ios_base::openmode mode) override
    {
        ++m_rewinds;
        return std::stringbuf::seekpos(position, mode);
    }
};

// Drives Jako5ch as the compression stage does: after every result 2 the
// output becomes the next input; at most 1 + 10 calls.
struct FallbackRun {
    // One entry per call that returned; a call that threw adds nothing here and sets cannotFit
    // instead.
    std::vector<int> results;
    std::vector<int> passes;
    std::vector<uint64_t> sizes;  // of the page each call handed back
    std::string refusal;
    // The page from the last call that returned. It stays empty when the very first call throws.
    CodeStreams output;
    uint64_t size = 0;
    bool cannotFit = false;
    int32_t errorCode = 0;
};

// Runs one page through a single Jako5ch object, which lives across all calls because later calls
// build on what the first one did. The object is told the size of the original input only; the
// shrunken inputs of later calls are not announced to it.
FallbackRun RunFallback(const CmykPage& page, const CodeStreams& input, uint64_t budget, int mode)
{
    FallbackRun run;
    Jako5ch jako(4, page.width, page.height, input.Total(), budget, mode);
    CodeStreams current = input;
    for (int call = 0; call < 11; ++call) {
        // Buffers and output streams are new for each call, so the rewind count starts at 0 and no
        // bytes of an earlier call remain in the outputs.
        std::unique_ptr<CountingBuffer> buffers[5];
        std::unique_ptr<std::istream> ins[5];
        std::ostringstream outs[5];
        std::istream* inPointers[5];
        std::ostream* outPointers[5];
        for (int i = 0; i < 5; ++i) {
            buffers[i].reset(new CountingBuffer(current.streams[i]));
            ins[i].reset(new std::istream(buffers[i].get()));
            inPointers[i] = ins[i].get();
            outPointers[i] = &outs[i];
        }
        int result;
        try {
            result = jako.Fallback(inPointers, outPointers);
        } catch (const JakoException& e) {
            run.cannotFit = true;
            run.errorCode = e.GetCode();
            run.refusal = e.what();
            break;
        }
        run.results.push_back(result);
        // Stream 0 stands for all five, since every pass rewinds each input once.
        run.passes.push_back(buffers[0]->m_rewinds);
        // Result 1 means nothing was written, so the page to keep is the input of this call and
        // not the empty output streams.
        if (result == 1) {
            run.output = current;
            run.size = jako.GetFallbackedSize();
            break;
        }
        uint64_t sum = 0;
        for (int i = 0; i < 5; ++i) {
            // An output stream may hold more bytes than the reported size. Only the reported
            // prefix belongs to the page, so the rest is cut off before the stream is used as
            // input again.
            uint64_t size = jako.GetFallbackedStreamSize(i);
            EXPECT_LE(size, outs[i].str().size());
            current.streams[i] = outs[i].str().substr(0, size);
            sum += size;
        }
        EXPECT_EQ(sum, jako.GetFallbackedSize());
        run.output = current;
        run.size = jako.GetFallbackedSize();
        run.sizes.push_back(run.size);
        if (result == 0) break;
        // This check isn't fatal: an unexpected result is reported as a failure, but the loop
        // still goes on until the call limit.
        EXPECT_EQ(result, 2);
    }
    return run;
}

// Checks what every re-coded page promises: it decodes, each byte stays
// within the range of its component in its 3 x 3 block of the input, and in
// the marker mode the first nine pixels of every line are unchanged.
void ExpectSoundResult(const CmykPage& page, const FallbackRun& run, uint64_t budget, int mode)
{
    // The ASSERT macros return from this helper only, so a caller carries on with its next budget
    // after a failure here.
    CmykPage decoded;
    ASSERT_TRUE(DecodePage(run.output, page.width, page.height, decoded));
    EXPECT_EQ(BlockRangeExcess(page, decoded), 0);
    // The budget binds only a run that ended with 0. A run that was refused after a result 2 hands
    // back a smaller page that may still be over budget.
    if (!run.results.empty() && run.results.back() == 0) {
        EXPECT_LE(run.size, budget);
    }
    // Mode 2 is the marker mode. Nine pixels of four bytes make the 36 bytes compared per line, so
    // pages used with this mode must be at least nine pixels wide.
    if (mode != 2) return;
    for (uint32_t y = 0; y < page.height; ++y) ASSERT_EQ(std::memcmp(page.Row(y), decoded.Row(y), 9 * 4), 0) << y;
}

// The name becomes the suffix of the generated test name, so it has to be unique and made of
// letters and digits.
struct PageCase {
    const char* name;
    CmykPage (*make)(uint32_t, uint32_t, uint32_t);
};

}  // namespace

// ----------------------------------------------------------------- adapter

TEST(JakoCodecAdapter, DecodesAndCodesTheColourPageFormatLosslessly)
{
    CmykPage page = MakeTextOnWhite(61, 40, 5);
    CodeStreams code = EncodePage(page);
    const IJakoCodecAdapter* adapter = JakoCodecAdapterOfType(2);
    ASSERT_NE(adapter, nullptr);
    JakoAllocator allocator;

    IJakoDecoder* decoder = adapter->CreateDecoder(0, allocator);
    IJakoCoder* coder = adapter->CreateCoder(page.width, page.height, 32, 1, allocator);
    ASSERT_TRUE(decoder && coder);
    // The band height and the image size are set before StartBand, which then only receives the
    // read callback and one user pointer per stream.
    decoder->SetBandLines(page.height);
    decoder->SetImage(page.width, page.height, 32);
    std::istringstream ins[5];
    std::ostringstream outs[5];
    void* readUsers[5];
    void* writeUsers[5];
    for (int i = 0; i < 5; ++i) {
        ins[i].str(code.streams[i]);
        readUsers[i] = &ins[i];
        writeUsers[i] = &outs[i];
    }
    ASSERT_EQ(decoder->StartBand(&JakoReadCallback, readUsers), 0);
    ASSERT_EQ(coder->StartBand(&WriteStreamCallback, writeUsers, page.height, 0), 0);
    std::vector<uint8_t> row(page.width * 4);
    // Each decoded row goes straight into the coder, so one pass covers both directions with a
    // single row buffer of four bytes per pixel.
    for (uint32_t y = 0; y < page.height; ++y) {
        ASSERT_EQ(decoder->DecodeRow(row.data()), 0);
        // The page encoder's initial value on the decoding side: exact rows.
        ASSERT_EQ(std::memcmp(row.data(), page.Row(y), row.size()), 0) << y;
        ASSERT_EQ(coder->EncodeRow(row.data()), 0);
    }
    // Both ends are closed before any output is looked at; the byte counts and stream contents
    // below are compared after Finish.
    EXPECT_EQ(decoder->EndBand(), 0);
    EXPECT_EQ(coder->Finish(), 0);
    // ... and on the coding side: the printer's decoding gives the page back.
    CodeStreams recoded;
    for (int i = 0; i < 5; ++i) {
        recoded.streams[i] = outs[i].str();
        EXPECT_EQ(coder->StreamBytes(i), int64_t(recoded.streams[i].size())) << i;
    }
    CmykPage decoded;
    ASSERT_TRUE(DecodePage(recoded, page.width, page.height, decoded));
    EXPECT_EQ(decoded.pixels, page.pixels);
    adapter->DestroyCoder(coder);
    adapter->DestroyDecoder(decoder);
}

TEST(JakoCodecAdapter, DamagedInputFailsTheRowAndTruncatedInputFailsTheBand)
{
    CmykPage page = MakePhoto(30, 12, 2);
    CodeStreams code = EncodePage(page);
    const IJakoCodecAdapter* adapter = JakoCodecAdapterOfType(2);
    // Round 0 cuts stream 0 to a third of its length; round 1 overwrites every second byte of it
    // with 0xFF. The other four streams stay intact in both rounds.
    for (int damage = 0; damage < 2; ++damage) {
        SCOPED_TRACE(damage);
        CodeStreams bad = code;
        if (damage == 0)
            bad.streams[0] = bad.streams[0].substr(0, bad.streams[0].size() / 3);
        else
            for (size_t i = 0; i < bad.streams[0].size(); i += 2) bad.streams[0][i] = char(0xFF);
        IJakoDecoder* decoder = adapter->CreateDecoder(0, JakoAllocator());
        decoder->SetBandLines(page.height);
        decoder->SetImage(page.width, page.height, 32);
        std::istringstream ins[5];
        void* readUsers[5];
        for (int i = 0; i < 5; ++i) {
            ins[i].str(bad.streams[i]);
            readUsers[i] = &ins[i];
        }
        ASSERT_EQ(decoder->StartBand(&JakoReadCallback, readUsers), 0);
        std::vector<uint8_t> row(page.width * 4);
        bool rowFailed = false;
        // Stops at the first failing row. EndBand is then not called at all, because the check
        // below evaluates it only when every row decoded without an error.
        for (uint32_t y = 0; y < page.height && !rowFailed; ++y) rowFailed = decoder->DecodeRow(row.data()) != 0;
        // Either a row reports the damage or the end of the band does.
        EXPECT_TRUE(rowFailed || decoder->EndBand() != 0);
        adapter->DestroyDecoder(decoder);
    }
}

TEST(JakoCodecAdapter, OneStreamTypeReportsEverythingUnderStreamZero)
{
    const IJakoCodecAdapter* adapter = JakoCodecAdapterOfType(1);
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(JakoCodecAdapterOfType(0), nullptr);
    IJakoCoder* coder = adapter->CreateCoder(20, 6, 32, 1, JakoAllocator());
    std::ostringstream out;
    // All five user pointers lead to the same stream, so whichever one the coder writes through,
    // the bytes land in one place and can be compared with the count of stream 0.
    void* users[5] = {&out, &out, &out, &out, &out};
    ASSERT_EQ(coder->StartBand(&WriteStreamCallback, users, 6, 0), 0);
    CmykPage page = MakeNoise(20, 6, 1);
    for (uint32_t y = 0; y < 6; ++y) ASSERT_EQ(coder->EncodeRow(page.Row(y)), 0);
    ASSERT_EQ(coder->Finish(), 0);
    EXPECT_EQ(coder->StreamBytes(0), int64_t(out.str().size()));
    for (int i = 1; i < 5; ++i) EXPECT_EQ(coder->StreamBytes(i), 0);
    EXPECT_EQ(coder->TotalBytes(), int64_t(out.str().size()));
    // A second band restarts the same encoder.
    std::ostringstream second;
    // The same rows go into a fresh stream. Identical bytes show that no coding state of the first
    // band leaks into the second.
    void* secondUsers[5] = {&second, &second, &second, &second, &second};
    ASSERT_EQ(coder->StartBand(&WriteStreamCallback, secondUsers, 6, 0), 0);
    for (uint32_t y = 0; y < 6; ++y) ASSERT_EQ(coder->EncodeRow(page.Row(y)), 0);
    ASSERT_EQ(coder->Finish(), 0);
    EXPECT_EQ(second.str(), out.str());
    adapter->DestroyCoder(coder);
}

// ----------------------------------------------------------------- Jako5ch

TEST(Jako5ch, RefusesBadConstructionArguments)
{
    // Each call has exactly one bad argument, so the exception type can be pinned to it: an
    // unsupported component count or mode gives NotSupportedException, a zero size or budget gives
    // invalid_argument.
    EXPECT_THROW(Jako5ch(1, 10, 10, 100, 50, 1), base::exception::NotSupportedException);
    EXPECT_THROW(Jako5ch(4, 0, 10, 100, 50, 1), std::invalid_argument);
    EXPECT_THROW(Jako5ch(4, 10, 0, 100, 50, 1), std::invalid_argument);
    EXPECT_THROW(Jako5ch(4, 10, 10, 0, 50, 1), std::invalid_argument);
    EXPECT_THROW(Jako5ch(4, 10, 10, 100, 0, 1), std::invalid_argument);
    EXPECT_THROW(Jako5ch(4, 10, 10, 100, 50, 3), base::exception::NotSupportedException);
    try {
        Jako5ch(4, 0, 10, 100, 50, 1);
    } catch (const std::invalid_argument& e) {
        // Only the tail of the message is compared, so the text in front of it may change freely.
        // That the constructor throws at all is covered by the EXPECT_THROW with the same
        // arguments above.
        EXPECT_NE(std::string(e.what()).find(" : width is 0.\n"), std::string::npos);
    }
}

TEST(Jako5ch, PageBelowTheBudgetIsLeftAlone)
{
    // 99 bytes against a budget of 100: the call returns 1, reports the input size unchanged and
    // writes to none of the outputs.
    Jako5ch jako(4, 10, 10, 99, 100, 1);
    std::istringstream ins[5];
    std::ostringstream outs[5];
    std::istream* in[5] = {&ins[0], &ins[1], &ins[2], &ins[3], &ins[4]};
    std::ostream* out[5] = {&outs[0], &outs[1], &outs[2], &outs[3], &outs[4]};
    EXPECT_EQ(jako.Fallback(in, out), 1);
    EXPECT_EQ(jako.GetFallbackedSize(), 99u);
    for (auto& o : outs) EXPECT_TRUE(o.str().empty());
}

TEST(Jako5ch, NullStreamsAreNamedInputFirst)
{
    Jako5ch jako(4, 10, 10, 100, 100, 1);
    std::istringstream ins[5];
    std::ostringstream outs[5];
    std::istream* in[5] = {&ins[0], &ins[1], &ins[2], &ins[3], &ins[4]};
    std::ostream* out[5] = {&outs[0], &outs[1], &outs[2], &outs[3], &outs[4]};
    // Returns the part of the message after the first " : ", or a fixed text when nothing was
    // thrown, so that each case below is a plain string comparison.
    auto message = [&](std::istream* const* i, std::ostream* const* o) {
        try {
            jako.Fallback(i, o);
        } catch (const std::invalid_argument& e) {
            std::string text = e.what();
            return text.substr(text.find(" : ") + 3);
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message(nullptr, out), "inStream is null.\n");
    EXPECT_EQ(message(in, nullptr), "outStream is null.\n");
    // With a null element in both arrays the output one is reported. The input one shows up only
    // after out[0] has been restored, which fixes the order of the element checks.
    in[1] = nullptr;
    out[0] = nullptr;
    EXPECT_EQ(message(in, out), "outStream's element is null.\n");
    out[0] = &outs[0];
    EXPECT_EQ(message(in, out), "inStream's element is null.\n");
}

TEST(Jako5ch, WriteFailureIsReportedNotHidden)
{
    CmykPage page = MakeNoise(24, 24, 3);
    CodeStreams code = EncodePage(page);
    // A budget of half the page forces a re-coding, so the call really has to write.
    Jako5ch jako(4, page.width, page.height, code.Total(), code.Total() / 2, 1);
    std::istringstream ins[5];
    std::ostringstream outs[5];
    std::istream* in[5];
    std::ostream* out[5];
    for (int i = 0; i < 5; ++i) {
        ins[i].str(code.streams[i]);
        in[i] = &ins[i];
        out[i] = &outs[i];
    }
    // Just one of the five outputs is broken before the call. Its failed writes must surface as an
    // exception and not as a normal result with a damaged page.
    outs[2].setstate(std::ios::badbit);
    EXPECT_THROW(jako.Fallback(in, out), JakoException);
}

class Jako5chPages : public ::testing::TestWithParam<PageCase> {};

// Budgets from just below the page down to a tenth of it, in both modes.
TEST_P(Jako5chPages, EveryBudgetGivesASoundPageOrAnHonestRefusal)
{
    // 150 x 96 pixels divide evenly into 50 x 32 blocks of 3 x 3, so no block is cut by the page
    // edge here.
    CmykPage page = GetParam().make(150, 96, 21);
    CodeStreams code = EncodePage(page);
    for (int mode = 1; mode <= 2; ++mode)
        for (double share : {0.95, 0.6, 0.3, 0.1}) {
            uint64_t budget = uint64_t(double(code.Total()) * share);
            SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(share));
            FallbackRun run = RunFallback(page, code, budget, mode);
            // Counts the throwing call too: {0}, {2, 0}, or {2} followed by a refusal are
            // accepted, while three calls are not.
            EXPECT_LE(run.results.size() + run.cannotFit, 2u);
            if (run.cannotFit) {
                EXPECT_EQ(run.errorCode, -4);
                // Refused at the first call: no page was handed back, so there is nothing to
                // decode and the next budget is tried.
                if (run.results.empty()) continue;
            }
            ExpectSoundResult(page, run, budget, mode);
        }
}

INSTANTIATE_TEST_SUITE_P(Synthetic, Jako5chPages,
                         ::testing::Values(PageCase{"TextOnWhite", &MakeTextOnWhite}, PageCase{"Photo", &MakePhoto},
                                           PageCase{"Noise", &MakeNoise}),
                         [](const ::testing::TestParamInfo<PageCase>& info) { return std::string(info.param.name); });

TEST(Jako5ch, ReducibleBudgetsFitAndLaterCallsRunOnePass)
{
    CmykPage page = MakePhoto(150, 96, 4);
    CodeStreams code = EncodePage(page);
    FallbackRun run = RunFallback(page, code, code.Total() / 2, 1);
    ASSERT_FALSE(run.cannotFit);
    ASSERT_EQ(run.results.back(), 0);
    EXPECT_LE(run.size, code.Total() / 2);
    // The first call needs two or three passes over the input. Every later call must manage with
    // one, which the loop below checks; it has nothing to do when the first call already returned
    // 0.
    EXPECT_GE(run.passes[0], 2);
    EXPECT_LE(run.passes[0], 3);
    for (size_t call = 1; call < run.passes.size(); ++call) EXPECT_EQ(run.passes[call], 1) << call;
}

TEST(Jako5ch, PageThatCannotShrinkStopsWithAnHonestError)
{
    CmykPage page = MakeNoise(60, 45, 9);
    CodeStreams code = EncodePage(page);
    FallbackRun run = RunFallback(page, code, 100, 1);
    EXPECT_TRUE(run.cannotFit);
    EXPECT_EQ(run.errorCode, -4);
    // Each call that returned 2 shrank the page; the call that could not
    // shrink it any more stopped long before the caller's limit of 11.
    ASSERT_GE(run.results.size(), 1u);
    EXPECT_LE(run.results.size(), 2u);
    // A 0 here would claim that noise fitted into 100 bytes, and a 1 that the page was under
    // budget from the start.
    for (int result : run.results) EXPECT_EQ(result, 2);
    ExpectSoundResult(page, run, 100, 1);
}

TEST(Jako5ch, BlackTextEdgesStayWithinTheirBlocks)
{
    CmykPage page = MakeTextOnWhite(150, 96, 8);
    CodeStreams code = EncodePage(page);
    // Flattening every block brings this page just under 97 %.
    FallbackRun run = RunFallback(page, code, code.Total() * 97 / 100, 1);
    ASSERT_FALSE(run.cannotFit);
    ASSERT_EQ(run.results.back(), 0);
    CmykPage decoded;
    ASSERT_TRUE(DecodePage(run.output, page.width, page.height, decoded));
    // White stays white and black stays black wherever a block is all one.
    EXPECT_EQ(BlockRangeExcess(page, decoded), 0);
    // Four zero bytes are a pixel without ink. Flattening can only lose such pixels in mixed
    // blocks, where the mean of white and black replaces both, so the count may drop but must stay
    // above half.
    size_t whiteBefore = 0, whiteAfter = 0;
    for (size_t i = 0; i < page.pixels.size(); i += 4) {
        whiteBefore += std::memcmp(&page.pixels[i], "\0\0\0\0", 4) == 0;
        whiteAfter += std::memcmp(&decoded.pixels[i], "\0\0\0\0", 4) == 0;
    }
    EXPECT_GT(whiteAfter, whiteBefore / 2);
}

TEST(Jako5ch, RenderedPageUnderARangeOfBudgets)
{
    std::string folder = MakeTemporaryFolder();
    ASSERT_FALSE(folder.empty());
    CmykPage page;
    if (!RenderPdfPage(folder, 30, page)) {
        // The folder is removed on both paths, before the skip and before the assertions, because
        // either may leave the test early.
        std::filesystem::remove_all(folder);
        GTEST_SKIP() << "mutool is not available";
    }
    std::filesystem::remove_all(folder);
    ASSERT_GT(page.width, 200u);
    CodeStreams code = EncodePage(page);
    for (int mode = 1; mode <= 2; ++mode)
        for (double share : {0.8, 0.5, 0.25}) {
            uint64_t budget = uint64_t(double(code.Total()) * share);
            SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(share));
            FallbackRun run = RunFallback(page, code, budget, mode);
            // Budgets of 80 % and 50 % must be met. At 25 % a refusal is accepted, but the page
            // reached before it is still checked below.
            if (share >= 0.5) {
                ASSERT_FALSE(run.cannotFit);
                EXPECT_EQ(run.results.back(), 0);
            }
            ExpectSoundResult(page, run, budget, mode);
        }
}

// ------------------------------------------------------------- real pages

namespace {

// Every 3 x 3 block whose pixels are not all equal becomes its per-lane mean
// (sum + 4) / 9: the most that flattening can do to a page.
CmykPage FlattenedCompletely(const CmykPage& page)
{
    // Means are computed from the untouched input and written to this copy, so a finished block
    // can't influence its neighbours.
    CmykPage flat = page;
    for (uint32_t by = 0; by < page.height; by += 3)
        for (uint32_t bx = 0; bx < page.width; bx += 3) {
            // The last block of a row or column may be narrower than three pixels; ex and ey keep
            // writes and comparisons inside the page.
            uint32_t ey = std::min(by + 3, page.height), ex = std::min(bx + 3, page.width);
            for (int lane = 0; lane < 4; ++lane) {
                int sum = 0;
                // Always adds nine samples: coordinates beyond the page are clamped to the last
                // row or column. With a width of 61, the block at bx = 60 reads column 60 three
                // times per row.
                for (uint32_t y = by; y < by + 3; ++y)
                    for (uint32_t x = bx; x < bx + 3; ++x)
                        sum += page.Row(std::min(y, page.height - 1))[4 * std::min(x, page.width - 1) + lane];
                // Adding 4 before dividing by 9 rounds to the nearest value. Eight samples of 0
                // and one of 255 give 259 / 9 = 28, and nine of 255 give 2299 / 9 = 255, so the
                // result always fits a byte.
                for (uint32_t y = by; y < ey; ++y)
                    for (uint32_t x = bx; x < ex; ++x) flat.Row(y)[4 * x + lane] = uint8_t((sum + 4) / 9);
            }
            // Compares whole pixels, so all four lanes must agree across the block. A uniform
            // block keeps its value either way, as (9v + 4) / 9 = v.
            bool allEqual = true;
            for (uint32_t y = by; y < ey; ++y)
                for (uint32_t x = bx; x < ex; ++x)
                    allEqual = allEqual && std::memcmp(page.Row(y) + 4 * x, page.Row(by) + 4 * bx, 4) == 0;
            if (allEqual)
                for (uint32_t y = by; y < ey; ++y) std::memcpy(flat.Row(y) + 4 * bx, page.Row(y) + 4 * bx, 4 * (ex - bx));
        }
    return flat;
}

// A band of rows of a page of the corpus at 600 dpi.
struct CorpusBand {
    const char* name;
    const char* file;
    int page;
    // Counted in rows of the page rendered at 600 dpi, so a band of 480 rows is 0.8 inch high.
    uint32_t firstRow;
    uint32_t rows;
};

class Jako5chRealPages : public ::testing::TestWithParam<CorpusBand> {};

}  // namespace

// Under budgets of 99 % down to 30 % of the encoded size each band either
// fits or is refused, and refused exactly when flattening every block of it
// still does not fit; no call hands back a page larger than it was given;
// every page handed back decodes and keeps each byte within its block.
TEST_P(Jako5chRealPages, EveryBudgetFitsOrIsRefusedHonestly)
{
    BRIX_REQUIRE_CORPUS();
    const CorpusBand& band = GetParam();
    std::string folder = MakeTemporaryFolder();
    ASSERT_FALSE(folder.empty());
    CmykPage page;
    bool rendered = RenderCorpusBand(band.file, band.page, 600, band.firstRow, band.rows, folder, page);
    std::filesystem::remove_all(folder);
    if (!rendered) GTEST_SKIP() << "mutool could not render " << band.file;
    ASSERT_EQ(page.height, band.rows);
    const CodeStreams code = EncodePage(page);
    // The yardstick for the refusals below: the encoded size once every block of the band is
    // flattened.
    const uint64_t flattenedSize = EncodePage(FlattenedCompletely(page)).Total();
    for (double share : {0.99, 0.90, 0.70, 0.50, 0.30}) {
        const uint64_t budget = uint64_t(double(code.Total()) * share);
        SCOPED_TRACE(std::to_string(share) + ": " + std::to_string(code.Total()) + " bytes, every block flattened " +
                     std::to_string(flattenedSize));
        FallbackRun run = RunFallback(page, code, budget, 1);
        EXPECT_LE(run.results.size() + run.cannotFit, 2u);
        // Follows the size of the page each call was given. Every page handed back must be
        // strictly smaller than the last, and after the loop this is the input size of a refused
        // call.
        uint64_t given = code.Total();
        for (uint64_t size : run.sizes) {
            EXPECT_LT(size, given);
            given = size;
        }
        if (flattenedSize <= budget) {
            EXPECT_FALSE(run.cannotFit) << run.refusal;
        }
        if (run.cannotFit) {
            EXPECT_EQ(run.errorCode, -4);
            EXPECT_GT(flattenedSize, budget);
            EXPECT_NE(run.refusal.find(std::to_string(budget) + " bytes"), std::string::npos) << run.refusal;
            // The refusal has to name the size of the page that the failing call received: the
            // original size if the first call was refused, otherwise the size handed back just
            // before.
            EXPECT_NE(run.refusal.find(std::to_string(given) + " bytes"), std::string::npos) << run.refusal;
        } else {
            ASSERT_FALSE(run.results.empty());
            EXPECT_EQ(run.results.back(), 0);
        }
        // Skipped when the first call was refused, since run.output is then empty.
        if (!run.results.empty()) ExpectSoundResult(page, run, budget, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, Jako5chRealPages,
    ::testing::Values(CorpusBand{"OfficeHeading", "office-docx-various.xps", 1, 300, 480},
                      CorpusBand{"OfficeTextAndGraphics", "office-docx-various.xps", 1, 1500, 480},
                      CorpusBand{"Slide", "presentation-3slides-4x3.xps", 1, 1500, 480},
                      CorpusBand{"SpreadsheetA4", "spreadsheet-zip64-data-descriptors.xps", 1, 600, 480}),
    [](const ::testing::TestParamInfo<CorpusBand>& info) { return std::string(info.param.name); });
