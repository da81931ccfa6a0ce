// Rate control on a scripted codec: each trial coder produces a fixed number
// of bytes per row and the decoder consumes a fixed number per row, so the
// check points, the trial choice and the budget test can be worked by hand.
#include "base/imaging/alla/JakoContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace base::imaging::alla;

namespace {

struct Script {
    int64_t coderBytesPerRow[kTrialCount] = {0, 0, 0, 0};
    int64_t decoderBytesPerRow = 100;
    int64_t finishBytes = 0;
};

class ScriptedCoder : public IJakoCoder {
public:
    ScriptedCoder(int64_t bytesPerRow, int64_t finishBytes) : m_bytesPerRow(bytesPerRow), m_finishBytes(finishBytes) {}
    int BeginPage() override { return 0; }
    int StartBand(JakoWriteFunction, void* const*, int32_t lines, int32_t) override
    {
        m_rows = 0;
        m_finished = false;
        m_bandLines = lines;
        return 0;
    }
    int EncodeRow(const uint8_t* row, const uint8_t*) override { return EncodeRow(row); }
    int EncodeRow(const uint8_t*) override
    {
        ++m_rows;
        ++m_totalRows;
        return 0;
    }
    int Finish() override
    {
        m_finished = true;
        ++m_finishCount;
        return 0;
    }
    int64_t StreamBytes(int stream) const override { return stream == 0 ? TotalBytes() : 0; }
    int64_t TotalBytes() const override { return m_rows * m_bytesPerRow + (m_finished ? m_finishBytes : 0); }

    int64_t m_bytesPerRow;
    int64_t m_finishBytes;
    int64_t m_rows = 0;
    int64_t m_totalRows = 0;
    int32_t m_bandLines = 0;
    int m_finishCount = 0;
    bool m_finished = false;
};

class ScriptedDecoder : public IJakoDecoder {
public:
    ScriptedDecoder(int64_t bytesPerRow, int32_t width) : m_bytesPerRow(bytesPerRow), m_width(width) {}
    int BeginPage() override { return 0; }
    int StartBand(JakoReadFunction, void* const*) override
    {
        m_row = 0;
        ++m_bands;
        return 0;
    }
    int DecodeRow(uint8_t* row, const uint8_t*) override { return DecodeRow(row); }
    int DecodeRow(uint8_t* row) override
    {
        if (m_row >= m_height) return -3;
        // Busy content: every pixel differs from its neighbours.
        for (int32_t c = 0; c < 4 * m_width; ++c) row[c] = uint8_t((c * 37 + m_row * 11) & 0xFF);
        ++m_row;
        return 0;
    }
    int EndBand() override { return m_row == m_height ? 0 : JAKO_CODER_FAILED; }
    int32_t BandLines() const override { return std::min(m_bandLines, m_height); }
    int64_t TotalBytes() const override { return m_row * m_bytesPerRow; }
    int64_t StreamBytes(int stream) const override { return stream == 0 ? TotalBytes() : 0; }
    int64_t ReadAheadBytes(int) const override { return 0; }
    void SetBandLines(int32_t lines) override { m_bandLines = lines; }
    void SetImage(int32_t, int32_t height, int32_t) override { m_height = height; }
    void GrowRemainingLines() override {}

    int64_t m_bytesPerRow;
    int32_t m_width;
    int32_t m_row = 0;
    int32_t m_height = 0;
    int32_t m_bandLines = 60;
    int m_bands = 0;
};

class ScriptedAdapter : public IJakoCodecAdapter {
public:
    explicit ScriptedAdapter(const Script& script, int32_t width) : m_script(script), m_width(width) {}
    IJakoCoder* CreateCoder(int32_t, int32_t, int32_t, int32_t, const JakoAllocator&) const override
    {
        auto* coder = new ScriptedCoder(m_script.coderBytesPerRow[m_coders.size()], m_script.finishBytes);
        m_coders.push_back(coder);
        return coder;
    }
    void DestroyCoder(IJakoCoder* coder) const override { delete coder; }
    IJakoDecoder* CreateDecoder(int32_t, const JakoAllocator&) const override
    {
        m_pDecoder = new ScriptedDecoder(m_script.decoderBytesPerRow, m_width);
        return m_pDecoder;
    }
    void DestroyDecoder(IJakoDecoder* decoder) const override { delete decoder; }

    Script m_script;
    int32_t m_width;
    mutable std::vector<ScriptedCoder*> m_coders;
    mutable ScriptedDecoder* m_pDecoder = nullptr;
};

// 30 x 300 pixels of 4 bytes (36000 bytes) whose input code is 30000 bytes;
// ratio 6 gives a target of 6000 bytes, check points every 1500 bytes and a
// last check point of trunc(6000 / 1500 - 1) x 1500 = 4500.
constexpr int32_t kWidth = 30;
constexpr int32_t kHeight = 300;
constexpr int64_t kInputSize = 30000;

class JakoContextTest : public ::testing::Test {
protected:
    void Make(const Script& script, int64_t inputSize = kInputSize, double ratio = 6.0)
    {
        m_pAdapter.reset(new ScriptedAdapter(script, kWidth));
        m_pContext = JakoContext::Construct(kWidth, kHeight, 4, inputSize, 2, m_pAdapter.get(), JakoAllocator());
        ASSERT_NE(m_pContext, nullptr);
        Jako_set_band_lines(m_pContext, kHeight);
        Jako_set_ratio(m_pContext, ratio, ratio);
    }
    void TearDown() override { Jako_destruct(m_pContext); }

    int32_t Pass()
    {
        void* readUsers[kStreamCount] = {};
        void* writeUsers[JakoContext::kWriteUserCount] = {};
        return Jako_proc_band(m_pContext, &NoRead, readUsers, &NoWrite, writeUsers, 0);
    }
    static int NoRead(void**, int, void*) { return 0; }
    static int NoWrite(void*, int count, void*) { return count; }

    std::unique_ptr<ScriptedAdapter> m_pAdapter;
    JakoContext* m_pContext = nullptr;
};

struct TrialCase {
    const char* name;
    int64_t coderBytesPerRow[kTrialCount];
    int32_t selected;
    int32_t interpolated;
    int32_t rowsAtSelection;
    int64_t nextCheckPoint;
};

}  // namespace

class JakoTrialSelection : public JakoContextTest, public ::testing::WithParamInterface<TrialCase> {};

TEST_P(JakoTrialSelection, PicksTheHandComputedTrial)
{
    const TrialCase& c = GetParam();
    Script script;
    std::copy(std::begin(c.coderBytesPerRow), std::end(c.coderBytesPerRow), script.coderBytesPerRow);
    Make(script);
    EXPECT_EQ(m_pContext->TargetSize(), 6000);
    EXPECT_EQ(m_pContext->LastCheckPoint(), 4500);
    Pass();
    EXPECT_EQ(Jako_selected_trial(m_pContext), c.selected);
    EXPECT_EQ(m_pContext->Threshold(), kTrialThresholds[c.selected]);
    EXPECT_EQ(m_pContext->InterpolatedThreshold(), c.interpolated);
    EXPECT_EQ(m_pContext->NextCheckPoint(), c.nextCheckPoint);
    // The pass stops at the check point that selects: every coder saw the
    // rows read so far, nothing after.
    for (ScriptedCoder* coder : m_pAdapter->m_coders) EXPECT_EQ(coder->m_totalRows, c.rowsAtSelection);
    EXPECT_EQ(m_pContext->TrialTotal(0), c.rowsAtSelection * c.coderBytesPerRow[0]);
}

// The first check point passed is at 18 rows (1800 > 1500 bytes). A coarsest
// trial at most 0.4 of the input selects there with the goal
// trunc(6000 x 0.85 x 1800 / 30000) = 306; otherwise the check points go on
// to 3000, 4500 and 6000, and the one beyond the last (4500) selects at 63
// rows with the goal 1071.
INSTANTIATE_TEST_SUITE_P(
    Cases, JakoTrialSelection,
    ::testing::Values(
        // Sizes 720, 540, 360, 180 at 18 rows: trial 3, 106 + trunc(76 x 54 / 180).
        TrialCase{"EarlyCoarsest", {40, 30, 20, 10}, 3, 128, 18, 1500},
        // 180 is already below 306: trial 0.
        TrialCase{"EarlyFinest", {10, 8, 6, 4}, 0, 32, 18, 1500},
        // 0.5 of the input never selects early; at 63 rows no size is below 1071.
        TrialCase{"NoneBelowGoal", {80, 70, 60, 50}, 3, 182, 63, 6000},
        // 1260, 945 at 63 rows: trial 1, 32 + trunc(26 x 189 / 315).
        TrialCase{"Interpolated", {20, 15, 60, 50}, 1, 47, 63, 6000}),
    [](const ::testing::TestParamInfo<TrialCase>& info) { return std::string(info.param.name); });

TEST_F(JakoContextTest, SmallTargetMakesTheFirstCheckPointSelect)
{
    Script script;
    std::fill(std::begin(script.coderBytesPerRow), std::end(script.coderBytesPerRow), 900);
    // Check points every 5000 bytes against a target of 6000: trunc(0.2) = 0.
    Make(script, 100000);
    EXPECT_EQ(m_pContext->LastCheckPoint(), 0);
    m_pAdapter->m_pDecoder->m_bytesPerRow = 1000;
    Pass();
    EXPECT_EQ(m_pAdapter->m_coders[0]->m_totalRows, 6);  // 6000 > 5000 at the second block row
}

TEST_F(JakoContextTest, EqualRatiosMakeTheBudgetTheTargetItself)
{
    Script script;
    script.coderBytesPerRow[0] = 20;  // 300 rows x 20 = 6000 bytes: exactly the target
    script.coderBytesPerRow[1] = script.coderBytesPerRow[2] = script.coderBytesPerRow[3] = 10;
    Make(script);
    Pass();
    ASSERT_EQ(Jako_threshold(m_pContext, 58), JAKO_OK);
    EXPECT_EQ(Pass(), JAKO_OK);
    EXPECT_EQ(m_pAdapter->m_coders[0]->TotalBytes(), 6000);
}

TEST_F(JakoContextTest, EndOfImageBytesCountAgainstTheBudget)
{
    Script script;
    script.coderBytesPerRow[0] = 20;
    script.coderBytesPerRow[1] = script.coderBytesPerRow[2] = script.coderBytesPerRow[3] = 10;
    script.finishBytes = 3;  // 6003 bytes once the image is ended
    Make(script);
    Pass();
    ASSERT_EQ(Jako_threshold(m_pContext, 58), JAKO_OK);
    EXPECT_EQ(Pass(), JAKO_OVER_BUDGET);
}

TEST_F(JakoContextTest, OverBudgetTrialPassLeavesNoSkipForTheNextPass)
{
    Script script;
    const int64_t bytes[kTrialCount] = {400, 300, 200, 190};
    std::copy(std::begin(bytes), std::end(bytes), script.coderBytesPerRow);
    Make(script);
    // At 63 rows trial 3 holds 11970 bytes, above the whole budget.
    EXPECT_EQ(Pass(), JAKO_OVER_BUDGET);
    EXPECT_EQ(m_pContext->SkipCount(), 63);
    ASSERT_EQ(Jako_threshold(m_pContext, kTrialThresholds[Jako_selected_trial(m_pContext)]), JAKO_OK);
    EXPECT_EQ(m_pContext->SkipCount(), 0);
    ScriptedCoder* coder = m_pAdapter->m_coders[0];
    int64_t rowsBefore = coder->m_totalRows;
    EXPECT_EQ(Pass(), JAKO_OVER_BUDGET);
    // The pass at the fixed threshold decodes and codes the whole page.
    EXPECT_EQ(coder->m_totalRows - rowsBefore, kHeight);
    EXPECT_EQ(coder->m_bandLines, kHeight);
    EXPECT_EQ(m_pAdapter->m_pDecoder->m_row, kHeight);
}

TEST_F(JakoContextTest, RestartAsksTheControllerAndEntersFlattening)
{
    Script script;
    const int64_t bytes[kTrialCount] = {40, 30, 20, 10};
    std::copy(std::begin(bytes), std::end(bytes), script.coderBytesPerRow);
    Make(script);
    Pass();
    ASSERT_EQ(Jako_threshold(m_pContext, 182), JAKO_OK);
    ASSERT_EQ(Pass(), JAKO_OVER_BUDGET);  // 12000 bytes
    ASSERT_EQ(Jako_restart(m_pContext), JAKO_OK);
    EXPECT_EQ(m_pContext->State(), JakoContext::kFlattening);
    EXPECT_GT(m_pContext->Threshold(), 182);
    EXPECT_EQ(m_pContext->Window()->Controller().PointCount(), 1);
    ASSERT_EQ(Jako_set_max_threshold(m_pContext, 0), JAKO_OK);
    EXPECT_EQ(m_pContext->Threshold(), 255);
    EXPECT_EQ(m_pContext->State(), JakoContext::kFlattening);
}

TEST_F(JakoContextTest, ConstructionRefusesWhatCannotRun)
{
    EXPECT_EQ(Jako_construct(30, 30, 4, 1000, 0), nullptr);
    EXPECT_EQ(Jako_construct(30, 30, 4, 1000, 3), nullptr);
    EXPECT_EQ(Jako_construct(0, 30, 4, 1000, 2), nullptr);
    EXPECT_EQ(Jako_construct(30, 30, 3, 1000, 2), nullptr);
    EXPECT_EQ(Jako_construct(30, 30, 4, 0, 2), nullptr);
}

TEST_F(JakoContextTest, FailedAllocationReleasesEverything)
{
    struct Counter {
        int live = 0;
        int budget = 0;
    };
    static Counter counter;
    auto allocate = [](size_t bytes, void*) -> void* {
        if (counter.budget-- <= 0) return nullptr;
        ++counter.live;
        return std::malloc(bytes);
    };
    auto release = [](void* memory, void*) {
        --counter.live;
        std::free(memory);
    };
    for (int budget = 0; budget < 200; ++budget) {
        counter = Counter{0, budget};
        JakoContext* context = Jako_construct_ex(30, 30, 4, 1000, 2, allocate, nullptr, release, nullptr);
        Jako_destruct(context);
        ASSERT_EQ(counter.live, 0) << budget;
        if (context) break;
    }
}
