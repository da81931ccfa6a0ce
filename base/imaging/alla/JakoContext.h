/*
 * Holds the state of one image's re-coding between calls, as a class and as plain functions that
 * take the object as a handle. A caller constructs the object, sets the ratios and the band
 * height, then calls ProcBand band after band. When a pass ends with JAKO_OVER_BUDGET, Restart
 * raises the threshold from the collected counts, or SetThreshold fixes one; both begin again at
 * the first row. The object owns its coders, decoder, window and row buffers until Destruct.
 */
#pragma once

#include "base/imaging/alla/JakoCodecAdapter.h"
#include "base/imaging/alla/JakoTypes.h"
#include "base/imaging/alla/JakoWindow.h"

#include <cstdint>

namespace base {
namespace imaging {
namespace alla {

// Re-codes an alla-coded image so that the new code fits a byte budget: the
// input is decoded row by row, its 3 x 3 blocks are reduced by the block
// window under a threshold, and the result is coded again. A trial pass runs
// four coders at four trial thresholds and picks one; a rate controller
// proposes a higher threshold when a pass stays over budget.
class JakoContext {
public:
    // In kFlattening the window only flattens blocks; in the other states it analyses them.
    enum State : int32_t { kNew = 0, kThresholdSet = 1, kFlattening = 2, kBandComplete = 3 };

    static constexpr int32_t kMaxDimension = 1 << 20;
    // A multiple of three, so a default band leaves no row over for the next one.
    static constexpr int32_t kDefaultBandLines = 60;
    // Trial i writes through users 5 * i to 5 * i + 4; trial 2, for example, has 10 to 14.
    static constexpr int kWriteUserCount = kTrialCount * kStreamCount;

    // Null when a value is out of range or any part cannot be made.
    static JakoContext* Construct(int32_t width, int32_t height, int32_t bytesPerPixel, int64_t inputSize,
                                  int32_t codecType, const IJakoCodecAdapter* adapter,
                                  const JakoAllocator& allocator);
    // Accepts null and partly built objects.
    static void Destruct(JakoContext* context);

    // Ignored unless both ratios are above zero.
    void SetRatio(double ratio1, double ratio2);
    void SetBandLines(int32_t lines);
    void SetWindowParam(int32_t bytes);
    int32_t ProcBand(JakoReadFunction read, void* const readUsers[kStreamCount], JakoWriteFunction write,
                     void* const writeUsers[kWriteUserCount], int32_t flag);
    int32_t SetThreshold(int32_t threshold);
    int32_t SetMaxThreshold(int32_t repetitionRule);
    int32_t Restart();

    int32_t SelectedTrial() const { return m_selectedTrial; }
    int32_t Threshold() const { return m_threshold; }
    int32_t State() const { return m_state; }
    int32_t Result() const { return m_result; }
    int32_t RowsDone() const { return m_rowsDone; }
    int32_t SkipCount() const { return m_skipCount; }
    // An estimate between two trial thresholds; the passes themselves use Threshold().
    int32_t InterpolatedThreshold() const { return m_interpolatedThreshold; }
    int64_t TargetSize() const { return m_targetSize; }
    int64_t InputSize() const { return m_inputSize; }
    int64_t NextCheckPoint() const { return m_nextCheckPoint; }
    int64_t LastCheckPoint() const { return m_lastCheckPoint; }
    // The totals as they stood when a trial was selected.
    int64_t TrialTotal(int trial) const { return m_trialTotals[trial]; }
    int64_t TrialStreamSize(int trial, int stream) const { return m_trialSizes[trial][stream]; }
    int64_t SelectedStreamSize(int stream) const;
    int64_t DecoderStreamSize(int stream) const { return m_decoderSizes[stream]; }
    int64_t DecoderReadAhead(int stream) const { return m_readAhead[stream]; }
    // The window stays owned by the context.
    JakoWindow* Window() { return m_pWindow; }

private:
    JakoContext() = default;
    ~JakoContext() = default;
    // JakoAllocator builds and destroys the object in its own memory, so it needs the private
    // constructor and destructor.
    friend struct JakoAllocator;

    bool Build();
    int32_t BandPass(JakoReadFunction read, void* const readUsers[kStreamCount], JakoWriteFunction write,
                     void* const writeUsers[kWriteUserCount], int32_t skip, int32_t resume, int32_t flag);
    int32_t Fail(int32_t result);
    bool DiscardRows(int32_t rows);
    bool ReadRow(int k);
    bool EncodeRows(int trial);
    void ProcessBlockRow();
    bool CheckPoint();
    int32_t SelectTrial(int64_t consumed);
    int64_t TrialSize(int trial) const;
    int64_t CheckPointStep() const;
    bool OverBudget() const;
    bool FinishCoders();
    void AddDecoderSizes();
    void Reset(int32_t repetitionRule);
    void ResetDecoderImage();

    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bytesPerPixel = 0;
    int64_t m_inputSize = 0;
    int64_t m_targetSize = 0;
    int64_t m_nextCheckPoint = 0;
    int64_t m_lastCheckPoint = 0;
    int64_t m_extraBytes = 0;
    double m_secondRatio = 1.0;
    // The larger ratio over the second one; at least 1, it widens m_targetSize to the limit that
    // OverBudget tests.
    double m_ratioFactor = 1.0;
    int32_t m_codecType = 0;
    JakoAllocator m_allocator;
    const IJakoCodecAdapter* m_pAdapter = nullptr;
    uint8_t* m_pWork = nullptr;
    size_t m_lineStride = 0;
    uint8_t* m_lines[9] = {};
    IJakoCoder* m_pCoders[kTrialCount] = {};
    // True from a coder's StartBand until FinishCoders has added its sizes.
    bool m_coderInBand[kTrialCount] = {};
    bool m_coderFirstRow[kTrialCount] = {};
    IJakoDecoder* m_pDecoder = nullptr;
    bool m_decoderFirstRow = true;
    JakoWindow* m_pWindow = nullptr;
    // -1 while the trials compete, then the one coder that gets rows.
    int32_t m_selectedTrial = -1;
    int32_t m_skipCount = 0;
    int32_t m_savedLineCount = 0;
    int32_t m_bandStartRow = 0;
    int32_t m_resumeCount = 0;
    int64_t m_decoderBytesDone = 0;
    int64_t m_readAhead[kStreamCount] = {};
    int32_t m_interpolatedThreshold = 0;
    int32_t m_state = kNew;
    int32_t m_result = JAKO_OK;
    int64_t m_trialTotals[kTrialCount] = {};
    // Advances by whole block rows, so it can pass the height: 102 for an image of 100 rows.
    int32_t m_rowsDone = 0;
    int32_t m_rowsRead = 0;
    int32_t m_threshold = 0;
    // Finished bands only; TrialSize adds the open band.
    int64_t m_trialSizes[kTrialCount][kStreamCount] = {};
    int64_t m_decoderSizes[kStreamCount] = {};
};

// The library's function interface.
JakoContext* Jako_construct(int32_t width, int32_t height, int32_t bytesPerPixel, int64_t inputSize,
                            int32_t codecType);
JakoContext* Jako_construct_ex(int32_t width, int32_t height, int32_t bytesPerPixel, int64_t inputSize,
                               int32_t codecType, JakoAllocFunction alloc, void* allocUser,
                               JakoReleaseFunction release, void* releaseUser);
int32_t Jako_destruct(JakoContext* context);
void Jako_set_ratio(JakoContext* context, double ratio1, double ratio2);
void Jako_set_band_lines(JakoContext* context, int32_t lines);
int32_t Jako_proc_band(JakoContext* context, JakoReadFunction read, void* const readUsers[kStreamCount],
                       JakoWriteFunction write, void* const writeUsers[JakoContext::kWriteUserCount],
                       int32_t flag);
int32_t Jako_threshold(JakoContext* context, int32_t threshold);
int32_t Jako_set_max_threshold(JakoContext* context, int32_t repetitionRule);
int32_t Jako_restart(JakoContext* context);
int32_t Jako_selected_trial(const JakoContext* context);
void Jako_set_window_param(JakoContext* context, int32_t bytes);

}  // namespace alla
}  // namespace imaging
}  // namespace base
