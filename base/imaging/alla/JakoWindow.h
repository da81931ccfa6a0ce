#pragma once

#include "base/imaging/alla/JakoTypes.h"

#include <cstdint>
#include <cstdio>

namespace base {
namespace imaging {
namespace alla {

// Rate controller of the block window: the activity histogram of the last
// analysis pass and a ring of (threshold, rate) points.
class JakoController {
public:
    static constexpr int kBins = 256;

    void ClearHistogram();
    void Count(int activity) { ++m_histogram[activity]; }
    void SetSlope(double slope) { m_slope = slope; }
    double Slope() const { return m_slope; }
    int32_t PointCount() const { return m_points; }
    int32_t Bin(int activity) const { return m_histogram[activity]; }

    // Proposes the next threshold, always above the given one; 257 means no
    // threshold up to 256 can meet the target.
    int32_t Step(int32_t threshold, double rate, double targetRate);

    // One line "%d,%d\n" per bin, bin 255 first.
    void DumpHistogram(FILE* file) const;

private:
    struct Point {
        int32_t threshold = 0;
        double rate = 0.0;
    };

    int64_t BlockCount() const;
    int64_t BlocksFrom(int32_t level) const;   // blocks of activity >= level
    int64_t ChangeFromSlope(double rate, double targetRate) const;
    int64_t ChangeFromPoints(const Point& latest, const Point& earlier, double targetRate) const;
    int32_t LevelExceeding(int64_t wanted) const;

    int32_t m_histogram[kBins] = {};
    int32_t m_points = 0;
    Point m_ring[4];
    double m_slope = 9.0;
};

// The block window: cuts each block row (three rows plus the row above) into
// 3 x 3 blocks and flattens them or reduces them to two levels by activity.
// Works in place on the caller's rows; allocates nothing after creation.
class JakoWindow {
public:
    // Null when a value is out of range or an allocation fails.
    static JakoWindow* Create(int32_t width, int32_t height, int32_t bytesPerPixel, int32_t threshold,
                              int32_t activityMode, int32_t repetitionRule, int32_t slopeChoice,
                              const JakoAllocator& allocator);
    static void Destroy(JakoWindow* window);

    void Reset(int32_t threshold, int32_t repetitionRule);
    // lines[0] is the row above the block row, lines[1..3] its three rows.
    void Process(uint8_t* const lines[4], bool flatteningMode);
    void AnalyseRows(uint8_t* const lines[4], int32_t threshold);
    void FlattenRows(uint8_t* const lines[4], int32_t threshold);
    // Trial flattening of the analysed block row at a higher threshold.
    void FlattenBlocks(uint8_t* const lines[4], int32_t threshold);

    int32_t ControllerStep(int32_t threshold, double rate, double targetRate);
    void SetProtectedBytes(int32_t bytes);

    JakoController& Controller() { return m_controller; }
    const JakoController& Controller() const { return m_controller; }
    int32_t Error() const { return m_error; }
    int32_t RowsProcessed() const { return m_rowsProcessed; }
    int32_t Threshold() const { return m_threshold; }
    int32_t Shift() const { return m_shift; }
    int32_t ProtectedPixels() const { return m_protectedPixels; }
    uint8_t StoredActivity(int32_t block) const { return m_pActivities[block]; }
    bool FlatteningModeSeen() const { return m_flatteningSeen; }

    // floor(log2(x)); 0 for x <= 1.
    static int32_t FloorLog2(int32_t value);

private:
    JakoWindow() = default;
    ~JakoWindow() = default;
    friend struct JakoAllocator;

    template <int N> void AnalyseRowsOf(uint8_t* const lines[4], int32_t threshold);
    template <int N> void FlattenRowsOf(uint8_t* const lines[4], int32_t threshold);
    bool RowsRepeatTheRowAbove(uint8_t* const lines[4]) const;
    template <int N> void CountRepeatingRow(uint8_t* const lines[4]);
    template <int N> void FlattenBlocksOf(uint8_t* const lines[4], int32_t threshold);
    void FillRightEdge(uint8_t* const lines[4]) const;
    void ClearRightEdge(uint8_t* const lines[4]) const;
    void AdvanceRows();

    int32_t m_width = 0;
    int32_t m_lineBytes = 0;
    int32_t m_height = 0;
    int32_t m_bytesPerPixel = 4;
    int32_t m_protectedPixels = 0;
    int32_t m_activityMode = 0;
    int32_t m_repetitionRule = 1;
    int32_t m_shift = 0;
    JakoAllocator m_allocator;
    int32_t m_error = JAKO_OK;
    int32_t m_widthRemainder = 0;
    uint8_t* m_pMeans = nullptr;        // one pixel per block
    uint8_t* m_pActivities = nullptr;   // one byte per block
    JakoController m_controller;
    bool m_flatteningSeen = false;
    int32_t m_threshold = 0;
    int32_t m_rowsProcessed = 0;
};

// The library's function interface over the window.
JakoWindow* Jako_window_create(int32_t width, int32_t height, int32_t bytesPerPixel, int32_t threshold,
                               int32_t activityMode, int32_t repetitionRule, int32_t slopeChoice,
                               int32_t standAlone, JakoAllocFunction alloc, void* allocUser,
                               JakoReleaseFunction release, void* releaseUser);
JakoWindow* Jako_window_create(int32_t width, int32_t height, int32_t bytesPerPixel, int32_t threshold,
                               int32_t activityMode, int32_t repetitionRule, int32_t slopeChoice,
                               int32_t standAlone);
void Jako_window_destroy(JakoWindow* window);
void Jako_window_reset(JakoWindow* window, int32_t threshold, int32_t repetitionRule);
void Jako_window_process(JakoWindow* window, uint8_t* const lines[4], int32_t flatteningMode);
void Jako_analyse_rows(JakoWindow* window, uint8_t* const lines[4], int32_t threshold);
void Jako_flatten_rows(JakoWindow* window, uint8_t* const lines[4], int32_t threshold);
void Jako_flatten_blocks(JakoWindow* window, uint8_t* const lines[4], int32_t threshold);
int32_t Jako_controller_step(JakoWindow* window, int32_t threshold, double rate, double targetRate);

}  // namespace alla
}  // namespace imaging
}  // namespace base
