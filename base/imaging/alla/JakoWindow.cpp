/*
 * Reduces the 3 x 3 blocks of one block row at a time and proposes the next threshold from the
 * activities it counted. In analysis, a quiet block becomes its mean and a busier one is reduced
 * to two colours; activity and mean are kept per block. FlattenBlocks uses these kept values to
 * flatten the same block row further at higher thresholds, so it has to follow the analysis of
 * that row. Flattening mode works alone: it fills blocks or leaves them and records nothing.
 * Throughout, lines[0] is the row above, and lines[1] to lines[3] are rewritten in place.
 */
#include "base/imaging/alla/JakoWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace base {
namespace imaging {
namespace alla {

namespace {

constexpr int kBlockPixels = 9;
// Above the highest trial threshold, 182, so FlattenBlocks leaves repeating blocks alone during
// the trials.
constexpr uint8_t kRepeatActivity = 255;

// Truncates toward zero; NaN gives 0 and values beyond the range are limited,
// so that no conversion is undefined.
int64_t TruncateToInt64(double value)
{
    constexpr double kLimit = 4.0e18;
    if (std::isnan(value)) return 0;
    if (value > kLimit) return static_cast<int64_t>(kLimit);
    if (value < -kLimit) return -static_cast<int64_t>(kLimit);
    return static_cast<int64_t>(value);
}

template <int N>
inline bool SamePixel(const uint8_t* a, const uint8_t* b)
{
    return std::memcmp(a, b, N) == 0;
}

// The nine pixels of a block in visiting order: column by column, top to
// bottom within a column. The order decides ties.
template <int N>
struct BlockPixels {
    uint8_t px[kBlockPixels][N];

    // Row r of the block comes from lines[r + 1], as lines[0] is the row above. Pixel 5, for
    // example, is the bottom one of the middle column.
    void Load(uint8_t* const lines[4], int32_t x)
    {
        for (int j = 0; j < 3; ++j)
            for (int r = 0; r < 3; ++r) std::memcpy(px[3 * j + r], lines[r + 1] + (x + j) * N, N);
    }

    // Writes three columns even where the image ends inside the block, so the margin has to be
    // cleared afterwards.
    void Store(uint8_t* const lines[4], int32_t x) const
    {
        for (int j = 0; j < 3; ++j)
            for (int r = 0; r < 3; ++r) std::memcpy(lines[r + 1] + (x + j) * N, px[3 * j + r], N);
    }

    void Fill(const uint8_t* value)
    {
        for (auto& pixel : px) std::memcpy(pixel, value, N);
    }

    bool AllEqual() const
    {
        for (int i = 1; i < kBlockPixels; ++i)
            if (!SamePixel<N>(px[i], px[0])) return false;
        return true;
    }
};

// Per-lane smallest, largest and rounded mean of a block.
template <int N>
struct BlockStats {
    uint8_t smallest[N];
    uint8_t largest[N];
    uint8_t mean[N];

    explicit BlockStats(const BlockPixels<N>& block)
    {
        for (int l = 0; l < N; ++l) {
            int lo = 255, hi = 0, sum = 0;
            for (const auto& pixel : block.px) {
                lo = std::min<int>(lo, pixel[l]);
                hi = std::max<int>(hi, pixel[l]);
                sum += pixel[l];
            }
            smallest[l] = static_cast<uint8_t>(lo);
            largest[l] = static_cast<uint8_t>(hi);
            // Adding 4 before dividing by 9 rounds to the nearest value: a sum of 40 gives 4, a
            // sum of 41 gives 5.
            mean[l] = static_cast<uint8_t>((sum + 4) / 9);
        }
    }

    int Range(int lane) const { return largest[lane] - smallest[lane]; }

    // Mode 0 takes the widest lane range, the other modes the rounded average of the four. Ranges
    // 10, 4, 3 and 0 give 10 in mode 0 and (17 + 2) >> 2 = 4 otherwise.
    int Activity(int32_t activityMode) const
    {
        if (N == 1) return Range(0);
        int widest = 0, sum = 0;
        for (int l = 0; l < N; ++l) {
            widest = std::max(widest, Range(l));
            sum += Range(l);
        }
        return activityMode == 0 ? widest : (sum + 2) >> 2;
    }

    // Every lane of every pixel agrees once its low shift bits are dropped.
    bool CoarselyUniform(int32_t shift) const
    {
        // With shift 0 no bits are dropped, and one-byte blocks are left to the range test.
        if (N == 1 && shift == 0) return false;
        // Comparing the two extremes is enough, since a shift keeps the order of values. With
        // shift 5, values from 64 to 95 agree, but 95 and 96 do not.
        for (int l = 0; l < N; ++l)
            if ((smallest[l] >> shift) != (largest[l] >> shift)) return false;
        return true;
    }
};

// The largest difference in a single lane: (10, 0, 0, 0) and (4, 3, 0, 0) are 6 apart.
template <int N>
int ChebyshevDistance(const uint8_t* a, const uint8_t* b)
{
    int distance = 0;
    for (int l = 0; l < N; ++l) distance = std::max(distance, std::abs(int(a[l]) - int(b[l])));
    return distance;
}

// Two-level reduction of a block: each pixel becomes the colour of its group.
template <int N>
class TwoLevelSplit {
public:
    TwoLevelSplit(const BlockPixels<N>& block, const BlockStats<N>& stats)
    {
        if (N == 1)
            SplitByMean(block, stats);
        else
            SplitByProjection(block, stats);
        // The colours are averages over the groups, so m_isHigh must be complete before this call.
        GroupColours(block);
    }

    int ColourDistance() const { return ChebyshevDistance<N>(m_high, m_low); }

    void Apply(BlockPixels<N>& block) const
    {
        for (int i = 0; i < kBlockPixels; ++i) std::memcpy(block.px[i], m_isHigh[i] ? m_high : m_low, N);
    }

private:
    void SplitByMean(const BlockPixels<N>& block, const BlockStats<N>& stats)
    {
        // A pixel equal to the mean goes to the low group.
        for (int i = 0; i < kBlockPixels; ++i) m_isHigh[i] = block.px[i][0] > stats.mean[0];
    }

    void SplitByProjection(const BlockPixels<N>& block, const BlockStats<N>& stats)
    {
        // The first attempt splits between the per-lane extremes, which need not form a pixel that
        // occurs in the block.
        int highCount = Classify(block, stats.largest, stats.smallest);
        // Lanes that move in opposite directions can cancel out. For pixels (0, 10) and (10, 0) in
        // two lanes, centre 5 and span 10 give each a projection of -50 + 50 = 0, so all land in
        // the low group. Splitting between the two pixels themselves gives 100 and -100 and
        // separates them.
        if (highCount != 0 && highCount != kBlockPixels) return;
        int first = 0, second = 1, widest = -1;
        for (int j = 0; j < kBlockPixels; ++j)
            for (int k = j + 1; k < kBlockPixels; ++k) {
                int distance = ChebyshevDistance<N>(block.px[j], block.px[k]);
                // Strictly greater, so among equally distant pairs the first in visiting order
                // wins.
                if (distance > widest) {
                    widest = distance;
                    first = j;
                    second = k;
                }
            }
        Classify(block, block.px[first], block.px[second]);
    }

    // High group: sum over lanes of (p - c) x d at least 1, with c the
    // rounded middle and d the signed span between the two reference pixels.
    int Classify(const BlockPixels<N>& block, const uint8_t* upper, const uint8_t* lower)
    {
        int centre[N], span[N];
        for (int l = 0; l < N; ++l) {
            centre[l] = (upper[l] + lower[l] + 1) / 2;
            span[l] = int(upper[l]) - int(lower[l]);
        }
        int highCount = 0;
        for (int i = 0; i < kBlockPixels; ++i) {
            int projection = 0;
            for (int l = 0; l < N; ++l) projection += (block.px[i][l] - centre[l]) * span[l];
            m_isHigh[i] = projection >= 1;
            highCount += m_isHigh[i];
        }
        // The count shows the caller whether one of the groups stayed empty.
        return highCount;
    }

    // Each colour is the rounded mean of its group. An empty group gets 0, which avoids a division
    // by zero, and Apply picks that colour for no pixel.
    void GroupColours(const BlockPixels<N>& block)
    {
        int count[2] = {0, 0};
        int sum[2][N] = {};
        for (int i = 0; i < kBlockPixels; ++i) {
            int g = m_isHigh[i] ? 1 : 0;
            ++count[g];
            for (int l = 0; l < N; ++l) sum[g][l] += block.px[i][l];
        }
        for (int l = 0; l < N; ++l) {
            m_low[l] = count[0] ? uint8_t((sum[0][l] + count[0] / 2) / count[0]) : 0;
            m_high[l] = count[1] ? uint8_t((sum[1][l] + count[1] / 2) / count[1]) : 0;
        }
    }

    bool m_isHigh[kBlockPixels];
    uint8_t m_high[N];
    uint8_t m_low[N];
};

// All nine pixels of the block at column x equal its first one: such a block
// is left as it is in every mode.
template <int N>
bool UniformBlock(uint8_t* const lines[4], int32_t x)
{
    // Reads three full columns, so an incomplete last block needs FillRightEdge first.
    const uint8_t* first = lines[1] + x * N;
    for (int r = 1; r <= 3; ++r) {
        const uint8_t* pixel = lines[r] + x * N;
        for (int j = 0; j < 3; ++j)
            if (!SamePixel<N>(pixel + j * N, first)) return false;
    }
    return true;
}

// Each pixel of column c of the block row equals its left neighbour or one of
// the four pixels above it (columns c-1 to c+2); lines[0] is the row above.
template <int N>
bool ColumnRepeats(uint8_t* const lines[4], int32_t c)
{
    // At column 0 this reads one pixel before the row, and for a block's last column it reads two
    // columns beyond the block. The row buffers must have margins for both. For the second and
    // third row, the row above belongs to the block row itself.
    for (int r = 0; r < 3; ++r) {
        const uint8_t* pixel = lines[r + 1] + c * N;
        const uint8_t* above = lines[r] + (c - 1) * N;
        bool repeats = SamePixel<N>(pixel, pixel - N) || SamePixel<N>(pixel, above) ||
                       SamePixel<N>(pixel, above + N) || SamePixel<N>(pixel, above + 2 * N) ||
                       SamePixel<N>(pixel, above + 3 * N);
        if (!repeats) return false;
    }
    return true;
}

// A block repeats when each of its pixels does. In a uniform block every
// pixel after the first column repeats its left neighbour.
template <int N>
bool BlockRepeats(uint8_t* const lines[4], int32_t x, bool uniform)
{
    if (!ColumnRepeats<N>(lines, x)) return false;
    return uniform || (ColumnRepeats<N>(lines, x + 1) && ColumnRepeats<N>(lines, x + 2));
}

}  // namespace

// ---------------------------------------------------------------- controller

void JakoController::ClearHistogram()
{
    // The points in m_ring stay, because Step compares the rates of successive passes.
    std::fill(std::begin(m_histogram), std::end(m_histogram), 0);
}

int64_t JakoController::BlockCount() const
{
    int64_t count = 0;
    for (int32_t bin : m_histogram) count += bin;
    return count;
}

// Counts the blocks whose activity is at least level, by taking those below it from the total.
// Levels beyond kBins count as kBins.
int64_t JakoController::BlocksFrom(int32_t level) const
{
    int64_t below = 0;
    for (int32_t x = 0; x < std::min(level, int32_t(kBins)); ++x) below += m_histogram[x];
    return BlockCount() - below;
}

// Estimates how many blocks must move, assuming that the rate changes by m_slope when all blocks
// do. At rate 8, target 6.5, slope 6 and 3000 blocks this is -1.5 / 6 * 3000 = -750; a negative
// result means fewer blocks at or above the threshold.
int64_t JakoController::ChangeFromSlope(double rate, double targetRate) const
{
    return TruncateToInt64((targetRate - rate) / m_slope * double(BlockCount()));
}

int64_t JakoController::ChangeFromPoints(const Point& latest, const Point& earlier, double targetRate) const
{
    // Two points at the same rate give no slope; fall back to the fixed one.
    if (earlier.rate == latest.rate) return ChangeFromSlope(latest.rate, targetRate);
    // Measures the slope from two passes instead: the blocks between their thresholds per unit of
    // rate. If 300 blocks lie between them and the rate fell from 8 to 7, a target of 6.5 gives
    // 300 * -0.5 = -150. Both counts come from the current histogram.
    double blocks = double(BlocksFrom(earlier.threshold) - BlocksFrom(latest.threshold));
    return TruncateToInt64(blocks / (earlier.rate - latest.rate) * (targetRate - latest.rate));
}

// Finds the first level where the count up to and including it passes wanted, so at most wanted
// blocks lie below the result. Counts 5, 3 and 4 with wanted 6 give level 1. If the total never
// passes wanted, the result is kBins.
int32_t JakoController::LevelExceeding(int64_t wanted) const
{
    int64_t running = 0;
    for (int32_t x = 0; x < kBins; ++x) {
        running += m_histogram[x];
        if (running > wanted) return x;
    }
    return kBins;
}

int32_t JakoController::Step(int32_t threshold, double rate, double targetRate)
{
    // The ring holds the last four points, and (k + 3) % 4 is the one before k: the fifth point
    // goes to slot 0 and is compared with slot 3.
    int k = m_points % 4;
    m_ring[k] = Point{threshold, rate};
    ++m_points;
    // The first point has no predecessor, so the fixed slope serves instead.
    int64_t change = m_points == 1 ? ChangeFromSlope(rate, targetRate)
                                   : ChangeFromPoints(m_ring[k], m_ring[(k + 3) % 4], targetRate);
    // The number of blocks that should lie below the new threshold. With 3000 blocks, 1000 of them
    // at or above the old threshold, and a change of -750, this is 3000 - (-750 + 1000) = 2750.
    int64_t wanted = BlockCount() - (change + BlocksFrom(threshold));
    int32_t proposed = LevelExceeding(wanted);
    // The proposal always rises by at least one, so repeated restarts cannot stay at the same
    // threshold.
    return proposed <= threshold ? threshold + 1 : proposed;
}

// Writes one "level,count" line per bin, highest level first; a null file is ignored.
void JakoController::DumpHistogram(FILE* file) const
{
    if (!file) return;
    for (int bin = kBins - 1; bin >= 0; --bin) std::fprintf(file, "%d,%d\n", bin, m_histogram[bin]);
}

// -------------------------------------------------------------------- window

int32_t JakoWindow::FloorLog2(int32_t value)
{
    // 0 and 1 give 0; 32 and 58 give 5, 106 gives 6, 182 gives 7 and 256 gives 8.
    int32_t shifts = 0;
    while (value > 1) {
        value >>= 1;
        ++shifts;
    }
    return shifts;
}

JakoWindow* JakoWindow::Create(int32_t width, int32_t height, int32_t bytesPerPixel, int32_t threshold,
                               int32_t activityMode, int32_t repetitionRule, int32_t slopeChoice,
                               const JakoAllocator& allocator)
{
    if (width <= 0 || height <= 0 || (bytesPerPixel != 1 && bytesPerPixel != 4)) return nullptr;
    if (threshold < 0 || threshold > 256) return nullptr;
    JakoWindow* window = allocator.New<JakoWindow>();
    if (!window) return nullptr;
    // Stored first, because Destroy releases through it if an allocation below fails.
    window->m_allocator = allocator;
    window->m_width = width;
    window->m_lineBytes = width * bytesPerPixel;
    window->m_height = height;
    window->m_bytesPerPixel = bytesPerPixel;
    window->m_activityMode = activityMode;
    window->m_repetitionRule = repetitionRule;
    window->m_threshold = threshold;
    window->m_shift = FloorLog2(threshold);
    window->m_widthRemainder = width % 3;
    window->m_controller.SetSlope(slopeChoice != 0 ? 6.0 : 9.0);
    // The extra entry covers an incomplete last block: width 10 has four blocks, 10 / 3 + 1.
    size_t blocks = size_t(width) / 3 + 1;
    window->m_pActivities = static_cast<uint8_t*>(allocator.Allocate(blocks));
    window->m_pMeans = static_cast<uint8_t*>(allocator.Allocate(blocks * size_t(bytesPerPixel)));
    if (!window->m_pActivities || !window->m_pMeans) {
        Destroy(window);
        return nullptr;
    }
    std::memset(window->m_pActivities, 0, blocks);
    std::memset(window->m_pMeans, 0, blocks * size_t(bytesPerPixel));
    return window;
}

void JakoWindow::Destroy(JakoWindow* window)
{
    if (!window) return;
    // Copied out because Delete destroys the window that holds it. Release ignores null, so a
    // window with a missing buffer can be destroyed too.
    JakoAllocator allocator = window->m_allocator;
    allocator.Release(window->m_pActivities);
    allocator.Release(window->m_pMeans);
    allocator.Delete(window);
}

void JakoWindow::Reset(int32_t threshold, int32_t repetitionRule)
{
    m_shift = FloorLog2(m_threshold);
    m_threshold = threshold;
    m_rowsProcessed = 0;
    m_repetitionRule = repetitionRule;
    // The counts of the finished pass are lost here, so its ControllerStep has to come first.
    m_controller.ClearHistogram();
}

void JakoWindow::SetProtectedBytes(int32_t bytes)
{
    // Rounds up to whole pixels: 10 bytes of four-byte pixels protect 3. The loops skip each block
    // whose first column is below this number, so 4 protected pixels spare the first two blocks.
    m_protectedPixels = bytes <= 0 ? 0 : (bytes + m_bytesPerPixel - 1) / m_bytesPerPixel;
}

int32_t JakoWindow::ControllerStep(int32_t threshold, double rate, double targetRate)
{
    int32_t proposed = m_controller.Step(threshold, rate, targetRate);
    // At threshold 256 the rule of rising by at least one leads past the range, and the error
    // tells the caller that there is no higher threshold to try.
    if (proposed > 256) m_error = JAKO_THRESHOLD_RANGE;
    return proposed;
}

void JakoWindow::Process(uint8_t* const lines[4], bool flatteningMode)
{
    // Thresholds of 0 work as 1 here; direct calls of AnalyseRows and FlattenRows take the value
    // as given.
    int32_t threshold = std::max(m_threshold, int32_t(1));
    if (flatteningMode) {
        // Stays set through Reset and makes later analysis flatten more, as AnalyseRowsOf shows.
        m_flatteningSeen = true;
        FlattenRows(lines, threshold);
    } else {
        AnalyseRows(lines, threshold);
    }
}

void JakoWindow::AnalyseRows(uint8_t* const lines[4], int32_t threshold)
{
    // Create admits pixels of one or four bytes only, so these two instances cover all windows.
    if (m_bytesPerPixel == 4)
        AnalyseRowsOf<4>(lines, threshold);
    else
        AnalyseRowsOf<1>(lines, threshold);
}

void JakoWindow::FlattenRows(uint8_t* const lines[4], int32_t threshold)
{
    if (m_bytesPerPixel == 4)
        FlattenRowsOf<4>(lines, threshold);
    else
        FlattenRowsOf<1>(lines, threshold);
}

void JakoWindow::FlattenBlocks(uint8_t* const lines[4], int32_t threshold)
{
    if (m_bytesPerPixel == 4)
        FlattenBlocksOf<4>(lines, threshold);
    else
        FlattenBlocksOf<1>(lines, threshold);
}

// Completes the last block by repeating each row's last pixel. At width 10, columns 10 and 11 take
// the value of column 9, so they add no activity of their own.
void JakoWindow::FillRightEdge(uint8_t* const lines[4]) const
{
    if (m_widthRemainder == 0) return;
    int32_t end = m_width + 3 - m_widthRemainder;
    for (int k = 0; k < 4; ++k)
        for (int32_t c = m_width; c < end; ++c)
            std::memcpy(lines[k] + c * m_bytesPerPixel, lines[k] + (c - 1) * m_bytesPerPixel, m_bytesPerPixel);
}

// Sets the added columns back to zero in all four rows, the row above included.
void JakoWindow::ClearRightEdge(uint8_t* const lines[4]) const
{
    if (m_widthRemainder == 0) return;
    size_t bytes = size_t(3 - m_widthRemainder) * m_bytesPerPixel;
    for (int k = 0; k < 4; ++k) std::memset(lines[k] + m_lineBytes, 0, bytes);
}

void JakoWindow::AdvanceRows()
{
    // The last block row may hold fewer than three image rows, so the count stops at the height.
    m_rowsProcessed = std::min(m_rowsProcessed + 3, m_height);
}

template <int N>
void JakoWindow::AnalyseRowsOf(uint8_t* const lines[4], int32_t threshold)
{
    // Must come before the block tests, which read whole blocks at the right edge.
    FillRightEdge(lines);
    if (m_repetitionRule && RowsRepeatTheRowAbove(lines)) {
        CountRepeatingRow<N>(lines);
        ClearRightEdge(lines);
        AdvanceRows();
        return;
    }
    // The verdict of the next block is taken before this block is rewritten,
    // so every verdict sees the block row as decoded.
    bool nextUniform = UniformBlock<N>(lines, 0);
    bool nextRepeats = m_repetitionRule && BlockRepeats<N>(lines, 0, nextUniform);
    for (int32_t b = 0, x = 0; x < m_width; ++b, x += 3) {
        bool uniform = nextUniform, repeats = nextRepeats;
        if (x + 3 < m_width) {
            nextUniform = UniformBlock<N>(lines, x + 3);
            nextRepeats = m_repetitionRule && BlockRepeats<N>(lines, x + 3, nextUniform);
        }
        if (uniform) {
            // Its mean is its value and it stays as it is.
            std::memcpy(m_pMeans + b * N, lines[1] + x * N, N);
            // Protected blocks keep their pixels and are not counted; their mean is still
            // recorded.
            if (x < m_protectedPixels) continue;
            uint8_t activity = m_repetitionRule && repeats ? kRepeatActivity : 0;
            m_pActivities[b] = activity;
            m_controller.Count(activity);
            continue;
        }
        BlockPixels<N> block;
        block.Load(lines, x);
        BlockStats<N> stats(block);
        // Taken before the block is rewritten, so that FlattenBlocks later fills with the mean of
        // the decoded pixels and not of the two-colour version.
        std::memcpy(m_pMeans + b * N, stats.mean, N);
        if (x < m_protectedPixels) continue;
        if (m_repetitionRule && repeats) {
            m_pActivities[b] = kRepeatActivity;
            m_controller.Count(kRepeatActivity);
            continue;
        }
        // A coarsely uniform block counts as activity 0 and is filled with its mean just below.
        // The stored 0 also tells FlattenBlocks that nothing is left to do.
        int activity = stats.CoarselyUniform(m_shift) ? 0 : stats.Activity(m_activityMode);
        m_pActivities[b] = static_cast<uint8_t>(activity);
        if (activity <= threshold) {
            block.Fill(stats.mean);
        } else {
            TwoLevelSplit<N> split(block, stats);
            // Once a flattening pass has run, a block whose two colours differ by no more than the
            // threshold in every lane becomes its mean as well.
            if (m_flatteningSeen && threshold >= split.ColourDistance())
                block.Fill(stats.mean);
            else
                split.Apply(block);
        }
        block.Store(lines, x);
        m_controller.Count(activity);
    }
    ClearRightEdge(lines);
    AdvanceRows();
}

// The three rows of the block row equal the row above: every pixel repeats
// the one above it, so every block repeats.
bool JakoWindow::RowsRepeatTheRowAbove(uint8_t* const lines[4]) const
{
    // Compares image columns only, without the added ones.
    for (int r = 1; r <= 3; ++r)
        if (std::memcmp(lines[r], lines[0], size_t(m_lineBytes)) != 0) return false;
    return true;
}

// Analysis of a block row of repeating blocks: each keeps its pixels, its
// mean is that of its three equal rows, and it counts as activity 255.
template <int N>
void JakoWindow::CountRepeatingRow(uint8_t* const lines[4])
{
    for (int32_t b = 0, x = 0; x < m_width; ++b, x += 3) {
        const uint8_t* row = lines[1] + x * N;
        // Equals the rounded mean over all nine pixels, computed from one row: 10, 20 and 31 give
        // (3 * 61 + 4) / 9 = 20. Reads three columns, so the right edge must already be filled.
        for (int l = 0; l < N; ++l)
            m_pMeans[b * N + l] = static_cast<uint8_t>((3 * (row[l] + row[N + l] + row[2 * N + l]) + 4) / 9);
        if (x < m_protectedPixels) continue;
        m_pActivities[b] = kRepeatActivity;
        m_controller.Count(kRepeatActivity);
    }
}

template <int N>
void JakoWindow::FlattenRowsOf(uint8_t* const lines[4], int32_t threshold)
{
    FillRightEdge(lines);
    if (m_repetitionRule && RowsRepeatTheRowAbove(lines)) {
        ClearRightEdge(lines);
        AdvanceRows();
        return;
    }
    for (int32_t x = 0; x < m_width; x += 3) {
        if (x < m_protectedPixels || UniformBlock<N>(lines, x)) continue;
        // Blocks to the left may already be flattened here, so this test sees their new pixels,
        // unlike the one in AnalyseRowsOf.
        if (m_repetitionRule && BlockRepeats<N>(lines, x, false)) continue;
        BlockPixels<N> block;
        block.Load(lines, x);
        BlockStats<N> stats(block);
        if (stats.CoarselyUniform(m_shift)) {
            if (N == 4 && block.AllEqual()) continue;
        } else {
            int activity = stats.Activity(m_activityMode);
            // Outside mode 0, a block that is not uniform can still round to 0: ranges 1, 0, 0 and
            // 0 give (1 + 2) >> 2 = 0. It is left as it is.
            if (activity == 0 || activity > threshold) continue;
        }
        block.Fill(stats.mean);
        block.Store(lines, x);
    }
    ClearRightEdge(lines);
    AdvanceRows();
}

template <int N>
void JakoWindow::FlattenBlocksOf(uint8_t* const lines[4], int32_t threshold)
{
    for (int32_t b = 0, x = 0; x < m_width; ++b, x += 3) {
        if (x < m_protectedPixels) continue;
        int activity = m_pActivities[b];
        // 0 marks a block that needs no more work. A block of activity 90 is passed over at
        // threshold 58, filled at 106 and, marked 0 below, skipped at 182.
        if (activity == 0 || activity > threshold) continue;
        BlockPixels<N> block;
        block.Fill(m_pMeans + b * N);
        block.Store(lines, x);
        m_pActivities[b] = 0;
    }
    // Store wrote the added columns of an incomplete last block. No FillRightEdge is needed
    // before, as the fill comes from the kept means.
    ClearRightEdge(lines);
}

// ------------------------------------------------------- function interface

JakoWindow* Jako_window_create(int32_t width, int32_t height, int32_t bytesPerPixel, int32_t threshold,
                               int32_t activityMode, int32_t repetitionRule, int32_t slopeChoice,
                               int32_t standAlone, JakoAllocFunction alloc, void* allocUser,
                               JakoReleaseFunction release, void* releaseUser)
{
    // The stand-alone filter form has no user here.
    if (standAlone != 0) return nullptr;
    JakoAllocator allocator;
    allocator.alloc = alloc;
    allocator.allocUser = allocUser;
    allocator.release = release;
    allocator.releaseUser = releaseUser;
    return JakoWindow::Create(width, height, bytesPerPixel, threshold, activityMode, repetitionRule,
                              slopeChoice, allocator);
}

JakoWindow* Jako_window_create(int32_t width, int32_t height, int32_t bytesPerPixel, int32_t threshold,
                               int32_t activityMode, int32_t repetitionRule, int32_t slopeChoice,
                               int32_t standAlone)
{
    // Null functions select the process heap.
    return Jako_window_create(width, height, bytesPerPixel, threshold, activityMode, repetitionRule,
                              slopeChoice, standAlone, nullptr, nullptr, nullptr, nullptr);
}

void Jako_window_destroy(JakoWindow* window)
{
    JakoWindow::Destroy(window);
}

void Jako_window_reset(JakoWindow* window, int32_t threshold, int32_t repetitionRule)
{
    if (window) window->Reset(threshold, repetitionRule);
}

void Jako_window_process(JakoWindow* window, uint8_t* const lines[4], int32_t flatteningMode)
{
    if (window) window->Process(lines, flatteningMode != 0);
}

void Jako_analyse_rows(JakoWindow* window, uint8_t* const lines[4], int32_t threshold)
{
    // Uses the given threshold for this block row only; the window's own m_threshold stays as it
    // is.
    if (window) window->AnalyseRows(lines, threshold);
}

void Jako_flatten_rows(JakoWindow* window, uint8_t* const lines[4], int32_t threshold)
{
    if (window) window->FlattenRows(lines, threshold);
}

void Jako_flatten_blocks(JakoWindow* window, uint8_t* const lines[4], int32_t threshold)
{
    if (window) window->FlattenBlocks(lines, threshold);
}

int32_t Jako_controller_step(JakoWindow* window, int32_t threshold, double rate, double targetRate)
{
    // Without a window there is no histogram, so the answer is the smallest step that the
    // controller would take.
    return window ? window->ControllerStep(threshold, rate, targetRate) : threshold + 1;
}

}  // namespace alla
}  // namespace imaging
}  // namespace base
