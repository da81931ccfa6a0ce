/*
 * Fits an image into a byte budget by decoding it band by band, simplifying three rows at a time
 * in the window and coding them again. ProcBand chooses the mode and BandPass does the work:
 * ReadRow gathers three rows, ProcessBlockRow rewrites them and EncodeRows passes them to a coder.
 * Until a trial is selected, all four coders get ever coarser versions of the same rows;
 * afterwards one coder gets them. The row buffers in m_lines carry state between these steps and
 * between bands. SetThreshold, SetMaxThreshold and Restart rewind to the first row, so the input
 * must then be supplied from its start.
 */
#include "base/imaging/alla/JakoContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace base {
namespace imaging {
namespace alla {

namespace {

constexpr double kDefaultRatio = 5.7;
// Check points lie a twentieth of the input apart: for 1,000,000 input bytes the first is at
// 50,000.
constexpr double kCheckPointStep = 0.05;
// When the coarsest trial's output is at most this share of the consumed input, CheckPoint selects
// without waiting for the last check point.
constexpr double kEarlySelectionRatio = 0.4;
// The goal is 85 percent of the target's proportional share, so a trial that just passes has some
// slack for later rows that code worse.
constexpr double kSelectionMargin = 0.85;
constexpr double kBitsPerByte = 8.0;
constexpr int32_t kMaxThreshold = 255;
// Activities fit in a byte, so 256 lies above every one of them.
constexpr int32_t kNoLimitThreshold = 256;

// Limits the value before the cast, because converting a NaN or a double outside the int64_t range
// is undefined. The limit stays below the largest int64_t, about 9.2e18.
int64_t Truncate(double value)
{
    constexpr double kLimit = 4.0e18;
    if (std::isnan(value)) return 0;
    return static_cast<int64_t>(std::max(-kLimit, std::min(kLimit, value)));
}

}  // namespace

// --------------------------------------------------------------- life cycle

JakoContext* JakoContext::Construct(int32_t width, int32_t height, int32_t bytesPerPixel, int64_t inputSize,
                                    int32_t codecType, const IJakoCodecAdapter* adapter,
                                    const JakoAllocator& allocator)
{
    // The dimension limit keeps later products in range: the largest page, 2^20 by 2^20 pixels of
    // four bytes, has 2^42 bytes, and one of its rows has 2^22.
    if (!adapter || width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension) return nullptr;
    // inputSize is a divisor in SelectTrial, so zero must not get through.
    if ((bytesPerPixel != 1 && bytesPerPixel != 4) || inputSize <= 0) return nullptr;
    JakoContext* context = allocator.New<JakoContext>();
    if (!context) return nullptr;
    context->m_width = width;
    context->m_height = height;
    context->m_bytesPerPixel = bytesPerPixel;
    context->m_inputSize = inputSize;
    // SetRatio divides by m_nextCheckPoint, so it is set before the call below; CheckPointStep in
    // turn needs m_inputSize.
    context->m_nextCheckPoint = context->CheckPointStep();
    context->m_codecType = codecType;
    // The allocator and the adapter must be in place before Build, which allocates through them,
    // and before Destruct, which releases through them when Build fails.
    context->m_allocator = allocator;
    context->m_pAdapter = adapter;
    if (!context->Build()) {
        Destruct(context);
        return nullptr;
    }
    context->SetRatio(kDefaultRatio, kDefaultRatio);
    return context;
}

// On failure, leaves whatever was made in the members, null where nothing was, and relies on
// Construct to call Destruct.
bool JakoContext::Build()
{
    int32_t bitsPerPixel = 8 * m_bytesPerPixel;
    for (auto& coder : m_pCoders) {
        coder = m_pAdapter->CreateCoder(m_width, m_height, bitsPerPixel, 1, m_allocator);
        if (!coder) return false;
    }
    m_pDecoder = m_pAdapter->CreateDecoder(0, m_allocator);
    // The window starts at the lowest trial threshold, 32, because its analysis yields the rows of
    // trial 0; FlattenBlocks derives the other trials from that result.
    m_pWindow = JakoWindow::Create(m_width, m_height, m_bytesPerPixel, kTrialThresholds[0], 0, 1,
                                   m_codecType != 0 ? 1 : 0, m_allocator);
    if (!m_pDecoder || !m_pWindow) return false;
    m_pDecoder->SetBandLines(kDefaultBandLines);
    ResetDecoderImage();
    // Each row buffer has 64 spare pixels. With the 32-byte offset below, there is room on the
    // left for the neighbour test at column 0 and on the right for completing the last block.
    // One-byte pixels get 32 bytes on either side.
    m_lineStride = (size_t(m_width) + 64) * size_t(m_bytesPerPixel);
    size_t workBytes = 9 * m_lineStride;
    m_pWork = static_cast<uint8_t*>(m_allocator.Allocate(workBytes));
    if (!m_pWork) return false;
    std::memset(m_pWork, 0, workBytes);
    // All nine buffers have the same layout, so their pointers can be swapped instead of copying
    // rows.
    for (int k = 0; k < 9; ++k) m_lines[k] = m_pWork + 32 + k * m_lineStride;
    return true;
}

void JakoContext::Destruct(JakoContext* context)
{
    if (!context) return;
    // After a failed Build some coder pointers, and perhaps the decoder, are still null and are
    // passed on as they are, so the adapter's destroy functions have to accept null.
    for (IJakoCoder* coder : context->m_pCoders) context->m_pAdapter->DestroyCoder(coder);
    context->m_pAdapter->DestroyDecoder(context->m_pDecoder);
    JakoWindow::Destroy(context->m_pWindow);
    // The allocator lives inside the object about to be destroyed, so a copy does the last two
    // steps.
    JakoAllocator allocator = context->m_allocator;
    allocator.Release(context->m_pWork);
    allocator.Delete(context);
}

// ------------------------------------------------------------ configuration

int64_t JakoContext::CheckPointStep() const
{
    // At least one byte, so that the check points always advance.
    return std::max<int64_t>(1, Truncate(double(m_inputSize) * kCheckPointStep));
}

// The target follows from the larger ratio, and m_ratioFactor leads from it back to ratio2 for the
// budget test. For 1000 x 1000 one-byte pixels and ratios 5 and 4, the target is 200,000 bytes,
// the factor 1.25 and the limit in OverBudget 250,000.
void JakoContext::SetRatio(double ratio1, double ratio2)
{
    // The negated comparisons reject a NaN too; the earlier ratios then stay in force.
    if (!(ratio1 > 0.0) || !(ratio2 > 0.0)) return;
    double larger = ratio1 > ratio2 ? ratio1 : ratio2;
    m_secondRatio = ratio2;
    m_ratioFactor = larger / ratio2;
    double pixelBytes = double(int64_t(m_width) * m_height * m_bytesPerPixel);
    m_targetSize = Truncate(pixelBytes / larger);
    // Steps that fit in the budget, less one and at most four: a limit of 250,000 with steps of
    // 50,000 gives 4 and a last check point of 200,000. A budget below one step gives 0, so the
    // first check point already selects. m_nextCheckPoint equals one step only until CheckPoint
    // advances it, so the ratios belong before the first band.
    int64_t steps = Truncate(double(m_targetSize) * m_ratioFactor / double(m_nextCheckPoint) - 1.0);
    m_lastCheckPoint = std::min<int64_t>(steps, 4) * m_nextCheckPoint;
}

void JakoContext::SetBandLines(int32_t lines)
{
    // Zero or negative counts are ignored and the former band height stays.
    if (lines > 0) m_pDecoder->SetBandLines(lines);
}

void JakoContext::SetWindowParam(int32_t bytes)
{
    m_pWindow->SetProtectedBytes(bytes);
}

int64_t JakoContext::SelectedStreamSize(int stream) const
{
    // Before a selection there is no stream to report, and the size is 0.
    return m_selectedTrial < 0 ? 0 : m_trialSizes[m_selectedTrial][stream];
}

// ------------------------------------------------------------------ passes

int32_t JakoContext::ProcBand(JakoReadFunction read, void* const readUsers[kStreamCount], JakoWriteFunction write,
                              void* const writeUsers[kWriteUserCount], int32_t flag)
{
    if (!read || !write || !readUsers || !writeUsers) return JAKO_READ_FAILED;
    if (m_state != kFlattening) {
        // Marks where the latest band outside flattening began. Reset leaves the mark alone, so a
        // flattening re-run knows how far it has to go.
        m_bandStartRow = m_rowsDone;
        return BandPass(read, readUsers, write, writeUsers, m_skipCount, 0, flag);
    }
    if (std::min(m_rowsRead, m_height) < m_bandStartRow || m_resumeCount == 0) {
        int32_t result = BandPass(read, readUsers, write, writeUsers, 0, 0, flag);
        // The re-run has caught up with the marked band. If that band began at row 120, two
        // flattening passes of 60 lines bring m_rowsRead to 120, and the next call analyses blocks
        // again.
        if (std::min(m_rowsRead, m_height) == m_bandStartRow) m_state = kBandComplete;
        return result;
    }
    int32_t result = BandPass(read, readUsers, write, writeUsers, 0, m_resumeCount - m_rowsDone, flag);
    if (m_bandStartRow != 0) m_state = kBandComplete;
    m_pDecoder->GrowRemainingLines();
    return result;
}

// Stores the code for Result() as well as returning it, so that a failing step can end the pass in
// one statement.
int32_t JakoContext::Fail(int32_t result)
{
    m_result = result;
    return result;
}

int32_t JakoContext::BandPass(JakoReadFunction read, void* const readUsers[kStreamCount], JakoWriteFunction write,
                              void* const writeUsers[kWriteUserCount], int32_t skip, int32_t resume, int32_t flag)
{
    // A failed controller restart sticks until a reset.
    if (m_result == JAKO_RESTART_FAILED) return m_result;
    // Other earlier failures are forgotten when a new pass starts.
    m_result = JAKO_OK;
    const int32_t rowsReadAtStart = m_rowsRead;
    if (m_pDecoder->BeginPage() != 0) return Fail(JAKO_READ_FAILED);
    if (skip == 0)
        for (IJakoCoder* coder : m_pCoders)
            if (coder->BeginPage() != 0) return Fail(JAKO_CODER_FAILED);
    if (m_pDecoder->StartBand(read, readUsers) != 0) return Fail(JAKO_READ_FAILED);
    m_decoderFirstRow = true;

    int64_t lines;
    int32_t outputLines;
    if (resume != 0) {
        lines = resume;
        outputLines = m_savedLineCount;
        m_savedLineCount = 0;
    } else {
        lines = m_pDecoder->BandLines();
        // Rows read earlier but not yet coded are added, and the sum is cut to whole block rows
        // unless the band reaches the image's end. With 64-line bands, the first pass announces 63
        // rows and keeps one; the second has 64 + 64 - 63 = 65 and again announces 63.
        outputLines = int32_t(lines + m_rowsRead - m_rowsDone);
        if (lines + m_rowsRead < m_height) outputLines -= outputLines % 3;
    }
    if (skip == 0) {
        for (int i = 0; i < kTrialCount; ++i) {
            if (m_pCoders[i]->StartBand(write, writeUsers + kStreamCount * i, outputLines, flag) != 0)
                return Fail(JAKO_CODER_FAILED);
            m_coderInBand[i] = true;
            m_coderFirstRow[i] = true;
        }
    } else {
        lines = std::min<int64_t>(m_pDecoder->BandLines() - skip, m_height - m_rowsRead);
        if (!DiscardRows(skip)) return Fail(JAKO_READ_FAILED);
        m_skipCount = 0;
    }

    bool selectedNow = false;
    // Once the image is read, the loop runs on without lines until the last block row is full. At
    // height 100, row 99 is followed by two padding rows, and both counters end at 102; hence the
    // limits to m_height elsewhere.
    while (m_rowsDone < m_height && (lines > 0 || m_rowsRead >= m_height)) {
        int k = m_rowsRead % 3;
        if (!ReadRow(k)) return Fail(JAKO_READ_FAILED);
        ++m_rowsRead;
        --lines;
        // Only a full block row goes on; one or two rows left at the band's end wait in m_lines
        // for the next pass.
        if (k != 2) continue;
        ProcessBlockRow();
        if (m_selectedTrial < 0) {
            // The trials flatten the same buffers in place, one after the other. The thresholds
            // therefore have to rise from trial to trial, and each trial must be coded before the
            // next one flattens.
            for (int i = 0; i < kTrialCount; ++i) {
                if (i > 0) m_pWindow->FlattenBlocks(m_lines, kTrialThresholds[i]);
                if (!EncodeRows(i)) return Fail(JAKO_CODER_FAILED);
            }
            if (CheckPoint()) {
                selectedNow = true;
                break;
            }
        } else if (!EncodeRows(m_selectedTrial)) {
            return Fail(JAKO_CODER_FAILED);
        }
        m_rowsDone += 3;
    }
    // After a selection the loop stopped inside the band, so the decoder is not taken to the end
    // of the band's image.
    if (!selectedNow && m_pDecoder->EndBand() != 0) return Fail(JAKO_READ_FAILED);
    // The coders are finished before the budget is tested, so that the test
    // sees the bytes of the end-of-image marker too.
    if (resume == 0 && !FinishCoders()) return Fail(JAKO_CODER_FAILED);
    if (m_selectedTrial >= 0 && OverBudget()) {
        // Notes the image rows read in this pass, without padding rows, so that a further call
        // outside flattening can discard them if no reset comes between.
        m_skipCount = std::min(m_rowsRead, m_height) - rowsReadAtStart;
        m_savedLineCount = outputLines;
        m_result = JAKO_OVER_BUDGET;
    }
    AddDecoderSizes();
    return m_result;
}

// Decodes rows only to move the decoder forward. m_rowsRead is not raised here, because the pass
// that first read these rows has already counted them.
bool JakoContext::DiscardRows(int32_t rows)
{
    for (int32_t r = 0; r < rows && m_rowsRead < m_height; ++r) {
        uint8_t* row = m_lines[2 + (r & 1)];
        int result = m_decoderFirstRow ? m_pDecoder->DecodeRow(row) : m_pDecoder->DecodeRow(row, row);
        m_decoderFirstRow = false;
        if (result != 0) return false;
    }
    return true;
}

// Row k goes to line k + 1, right after its reference in line k. For k = 0 the reference is the
// previous block row's last row as decoded, not as the window rewrote it.
bool JakoContext::ReadRow(int k)
{
    uint8_t* row = m_lines[k + 1];
    const uint8_t* above = m_lines[k];
    if (m_rowsRead >= m_height) {
        // Rows below the image complete the last block row.
        std::memcpy(row, above, size_t(m_width) * m_bytesPerPixel);
        return true;
    }
    // The first row of each band is decoded without a reference, even in the middle of the image.
    int result = m_decoderFirstRow ? m_pDecoder->DecodeRow(row) : m_pDecoder->DecodeRow(row, above);
    m_decoderFirstRow = false;
    return result == 0;
}

void JakoContext::ProcessBlockRow()
{
    size_t lineBytes = size_t(m_width) * m_bytesPerPixel;
    std::memcpy(m_lines[8], m_lines[3], lineBytes);
    m_pWindow->Process(m_lines, m_state == kFlattening);
    // The row above the next block row is this block row's last row as decoded.
    std::swap(m_lines[0], m_lines[8]);
}

bool JakoContext::EncodeRows(int trial)
{
    IJakoCoder* coder = m_pCoders[trial];
    int32_t rows = std::min(3, m_height - m_rowsDone);
    const uint8_t* reference = m_lines[4 + trial];
    for (int32_t r = 0; r < rows; ++r) {
        const uint8_t* row = m_lines[1 + r];
        int result = m_coderFirstRow[trial] ? coder->EncodeRow(row) : coder->EncodeRow(row, reference);
        m_coderFirstRow[trial] = false;
        if (result != 0) return false;
        reference = row;
    }
    // One coder at work: the block row's last row is not read again before
    // the next block row is decoded, so it can become the coder's line.
    if (m_selectedTrial >= 0)
        std::swap(m_lines[3], m_lines[4 + trial]);
    else
        std::memcpy(m_lines[4 + trial], m_lines[3], size_t(m_width) * m_bytesPerPixel);
    return true;
}

// Goes on after a failure, so that each started coder is finished and its sizes are added.
// Clearing m_coderInBand keeps TrialSize from counting the same bytes again through TotalBytes.
bool JakoContext::FinishCoders()
{
    bool ok = true;
    for (int i = 0; i < kTrialCount; ++i) {
        if (!m_coderInBand[i]) continue;
        if (m_pCoders[i]->Finish() != 0) ok = false;
        for (int p = 0; p < kStreamCount; ++p) m_trialSizes[i][p] += m_pCoders[i]->StreamBytes(p);
        m_trialSizes[i][0] += m_extraBytes;
        m_coderInBand[i] = false;
    }
    return ok;
}

// Stream sizes add up over the passes, whereas the read-ahead is that of the latest pass.
// m_decoderBytesDone is the part CheckPoint adds to the running decoder's count.
void JakoContext::AddDecoderSizes()
{
    for (int p = 0; p < kStreamCount; ++p) {
        m_decoderSizes[p] += m_pDecoder->StreamBytes(p);
        m_readAhead[p] = m_pDecoder->ReadAheadBytes(p);
    }
    m_decoderSizes[0] += m_extraBytes;
    m_decoderBytesDone += m_pDecoder->TotalBytes();
}

// ----------------------------------------------------------- rate control

int64_t JakoContext::TrialSize(int trial) const
{
    // Bytes of finished bands plus, while a band is open, what its coder has produced so far.
    int64_t size = 0;
    for (int p = 0; p < kStreamCount; ++p) size += m_trialSizes[trial][p];
    if (m_coderInBand[trial]) size += m_pCoders[trial]->TotalBytes();
    return size;
}

// Also at threshold 256: a page that is still too large with every block
// flattened is over budget, not a success.
bool JakoContext::OverBudget() const
{
    // A size exactly on the limit is still within budget.
    return double(m_targetSize) * m_ratioFactor < double(TrialSize(m_selectedTrial));
}

// Runs once per block row while the trials compete and advances by at most one check point per
// call. With steps of 50,000 and a last check point of 200,000, the check point at 250,000 selects
// at the latest.
bool JakoContext::CheckPoint()
{
    int64_t consumed = m_pDecoder->TotalBytes() + m_decoderBytesDone;
    if (consumed <= m_nextCheckPoint) return false;
    // consumed is above a check point of at least 1, so it cannot be zero here.
    double coarsestShare = double(TrialSize(kTrialCount - 1)) / double(consumed);
    if (coarsestShare <= kEarlySelectionRatio || m_nextCheckPoint > m_lastCheckPoint) {
        m_selectedTrial = SelectTrial(consumed);
        // The pass goes on with the trial's own threshold; the interpolated one is only kept for
        // callers to read.
        m_threshold = kTrialThresholds[m_selectedTrial];
        m_pWindow->Reset(m_threshold, 1);
        ResetDecoderImage();
        return true;
    }
    m_nextCheckPoint += CheckPointStep();
    return false;
}

// Scales the target to the input consumed so far and takes the first trial below it, which is the
// one that flattens least. With a target of 200,000 and a quarter of the input consumed, the goal
// is 42,500; totals of 60,000, 45,000, 40,000 and 30,000 select trial 2. If no trial is below the
// goal, the coarsest is taken.
int32_t JakoContext::SelectTrial(int64_t consumed)
{
    int64_t goal = Truncate(double(m_targetSize) * kSelectionMargin * double(consumed) / double(m_inputSize));
    m_interpolatedThreshold = kTrialThresholds[kTrialCount - 1];
    for (int i = 0; i < kTrialCount; ++i) m_trialTotals[i] = TrialSize(i);
    for (int i = 0; i < kTrialCount; ++i) {
        if (m_trialTotals[i] >= goal) continue;
        if (i == 0) {
            m_interpolatedThreshold = kTrialThresholds[0];
        } else {
            double span = double(kTrialThresholds[i] - kTrialThresholds[i - 1]);
            // Trial i - 1 is at or above the goal and trial i below it, so the divisor is never
            // zero. For a goal of 42,500 between 45,000 and 40,000 the share is 0.5, and
            // thresholds 58 and 106 give 58 + 24 = 82.
            double share = double(goal - m_trialTotals[i - 1]) / double(m_trialTotals[i] - m_trialTotals[i - 1]);
            m_interpolatedThreshold = kTrialThresholds[i - 1] + int32_t(Truncate(span * share));
        }
        return i;
    }
    return kTrialCount - 1;
}

int32_t JakoContext::SetThreshold(int32_t threshold)
{
    // A fixed threshold needs no trials, so coder 0 is made the selected one and gets all rows.
    m_selectedTrial = 0;
    m_threshold = std::max(0, std::min(threshold, kNoLimitThreshold));
    // The first fixed threshold on a new context still analyses blocks; later ones flatten.
    m_state = m_state == kNew ? kThresholdSet : kFlattening;
    // The pass at a fixed threshold starts from the first row: nothing of an
    // earlier over-budget pass carries over.
    m_skipCount = 0;
    m_savedLineCount = 0;
    // Reset hands m_threshold to the window, so the new value must already be stored.
    Reset(1);
    return m_result;
}

// Works like SetThreshold at 255, but lets the caller decide whether blocks that repeat their
// neighbours are spared.
int32_t JakoContext::SetMaxThreshold(int32_t repetitionRule)
{
    m_selectedTrial = 0;
    m_threshold = kMaxThreshold;
    m_state = m_state == kNew ? kThresholdSet : kFlattening;
    m_skipCount = 0;
    m_savedLineCount = 0;
    Reset(repetitionRule);
    return m_result;
}

// Turns the finished pass into one controller step: the size reached and the size wanted, both in
// bits per pixel. One million bytes for 1000 x 1000 pixels are 8 bits; four-byte pixels at a
// second ratio of 5 want 32 / 5 = 6.4.
int32_t JakoContext::Restart()
{
    int trial = std::max(m_selectedTrial, int32_t(0));
    int64_t size = 0;
    for (int p = 0; p < kStreamCount; ++p) size += m_trialSizes[trial][p];
    // At least one row, so that a restart before any coded row does not divide by zero.
    double rows = double(std::max(m_rowsDone, int32_t(1)));
    double reached = double(size) / rows / double(m_width) * kBitsPerByte;
    double wanted = double(m_bytesPerPixel) * kBitsPerByte / m_secondRatio * 1.0;
    // This has to come before Reset, which clears the histogram the controller reads and the sizes
    // and row count used above.
    int32_t proposed = m_pWindow->ControllerStep(m_threshold, reached, wanted);
    if (m_pWindow->Error() == JAKO_THRESHOLD_RANGE) return Fail(JAKO_RESTART_FAILED);
    m_threshold = proposed;
    m_skipCount = 0;
    m_savedLineCount = 0;
    m_resumeCount = 0;
    Reset(1);
    m_state = kFlattening;
    return m_result;
}

// Rewinds to the first row, dropping a partly read block row. The selected trial, the check points
// and m_bandStartRow survive. Clearing m_result is what releases a context stuck on
// JAKO_RESTART_FAILED.
void JakoContext::Reset(int32_t repetitionRule)
{
    m_result = JAKO_OK;
    // Swaps may have reordered m_lines, but the pointers stay within this block, so clearing it
    // whole reaches every row and its margins.
    std::memset(m_pWork, 0, 9 * m_lineStride);
    m_rowsDone = 0;
    m_rowsRead = 0;
    std::memset(m_trialSizes, 0, sizeof(m_trialSizes));
    m_pWindow->Reset(m_threshold, repetitionRule);
    ResetDecoderImage();
}

void JakoContext::ResetDecoderImage()
{
    m_pDecoder->SetImage(m_width, m_height, 8 * m_bytesPerPixel);
}

// ------------------------------------------------------- function interface

JakoContext* Jako_construct(int32_t width, int32_t height, int32_t bytesPerPixel, int64_t inputSize,
                            int32_t codecType)
{
    return Jako_construct_ex(width, height, bytesPerPixel, inputSize, codecType, nullptr, nullptr, nullptr,
                             nullptr);
}

JakoContext* Jako_construct_ex(int32_t width, int32_t height, int32_t bytesPerPixel, int64_t inputSize,
                               int32_t codecType, JakoAllocFunction alloc, void* allocUser,
                               JakoReleaseFunction release, void* releaseUser)
{
    JakoAllocator allocator;
    // Each function falls back to the heap on its own, so a caller who supplies one has to supply
    // the matching other.
    allocator.alloc = alloc;
    allocator.allocUser = allocUser;
    allocator.release = release;
    allocator.releaseUser = releaseUser;
    // Only the alla adapters (types 1 and 2) can run; any other type fails.
    return JakoContext::Construct(width, height, bytesPerPixel, inputSize, codecType,
                                  JakoCodecAdapterOfType(codecType), allocator);
}

int32_t Jako_destruct(JakoContext* context)
{
    JakoContext::Destruct(context);
    return JAKO_OK;
}

void Jako_set_ratio(JakoContext* context, double ratio1, double ratio2)
{
    if (context) context->SetRatio(ratio1, ratio2);
}

void Jako_set_band_lines(JakoContext* context, int32_t lines)
{
    if (context) context->SetBandLines(lines);
}

int32_t Jako_proc_band(JakoContext* context, JakoReadFunction read, void* const readUsers[kStreamCount],
                       JakoWriteFunction write, void* const writeUsers[JakoContext::kWriteUserCount],
                       int32_t flag)
{
    return context ? context->ProcBand(read, readUsers, write, writeUsers, flag) : JAKO_READ_FAILED;
}

int32_t Jako_threshold(JakoContext* context, int32_t threshold)
{
    return context ? context->SetThreshold(threshold) : JAKO_READ_FAILED;
}

int32_t Jako_set_max_threshold(JakoContext* context, int32_t repetitionRule)
{
    return context ? context->SetMaxThreshold(repetitionRule) : JAKO_READ_FAILED;
}

int32_t Jako_restart(JakoContext* context)
{
    return context ? context->Restart() : JAKO_RESTART_FAILED;
}

int32_t Jako_selected_trial(const JakoContext* context)
{
    // -1 stands for a null context as well as for no selection yet.
    return context ? context->SelectedTrial() : -1;
}

void Jako_set_window_param(JakoContext* context, int32_t bytes)
{
    if (context) context->SetWindowParam(bytes);
}

}  // namespace alla
}  // namespace imaging
}  // namespace base
