#pragma once

// The colour conversion engine: plain functions over one context record.
// It never throws; settings come through a parameter callback and device
// look-up tables through a table callback, each with its user pointer.

#include "base/imaging/CST/CstLine.h"
#include "base/imaging/dacs/IDlutParameter.h"

#include <cstddef>
#include <cstdint>

namespace base {
namespace imaging {
namespace cst {

enum CstResult : int {
    CstOk = 0,
    CstErrorNoContext = 1,
    CstErrorNoDlut = 2,       // the table callback found no table
    CstErrorBadLine = 3,      // a line description that cannot be converted
    CstErrorBadOutputType = 4,
};

enum CstMode : std::uint8_t { CstModeColor = 3, CstModeInitial = 4, CstModeMono = 5 };

// Channel flag bits that the engine acts on.
constexpr std::uint32_t CstFlagMatrix1 = 0x1;
constexpr std::uint32_t CstFlagMatrix2 = 0x2;
constexpr std::uint32_t CstFlagNoDefaultTone = 0x400;
constexpr std::uint32_t CstFlagNoOutputTone = 0x800;
constexpr std::uint32_t CstFlagNoDlut = 0x1000;

// Content channels: 0 text, 1 graphics, 2 image.
constexpr unsigned CstChannelCount = 3;
constexpr unsigned CstImageChannel = 2;

typedef std::uint16_t (*CstParameterCallback)(std::uint16_t id, void* user);
typedef const IDlutParameter* (*CstDlutCallback)(std::uint16_t index, void* user);

struct CstContext {
    std::uint32_t modeWord;
    std::uint32_t channelFlags[CstChannelCount];
    std::uint8_t contentFlag;
    std::uint8_t conversionMode;
    std::uint16_t dlutIndex[CstChannelCount];  // index AND 0xFF OR 0x100
    const std::uint8_t* lut[CstChannelCount];  // GetLut of each channel's table
    std::uint8_t background;
    CstParameterCallback getParameter;
    void* parameterUser;
    // The image table with each entry spread into four 16-bit lanes
    // (C lowest), so that a pixel's lanes are interpolated together.
    std::uint64_t spreadImageLut[IDlutParameter::EntryCount];
    // Each image curve's outputs as grid places (cell offset, fraction bits,
    // a white bit) that add up over the three channels: blue, green, red.
    std::uint32_t imageGridPlaces[3 * 256];
};

// Null when the context cannot be allocated.
CstContext* CstCreateContext(CstParameterCallback getParameter, void* user);
void CstDestroyContext(CstContext* context);
// Sets the conversion mode for an output type (1 colour, 2 mono).
int CstSetOutputMode(CstContext* context, std::int32_t outputType);
// Fetches the tables of the channels that use one (after every mode change).
int CstSetup(CstContext* context, CstDlutCallback getDlut, void* user);
int CstConvertLine(const CstLine* in, CstLine* out, CstContext* context);
// Pixels a row of screen thresholds spans before it repeats.
constexpr std::size_t CstScreenWidth = 64;
// Mono only: converts the line to K and screens it at once, count pixels of
// which the line's (at most count) come first and the rest are K 0. Pixel i
// is black (bit set, most significant first) when its K reaches
// thresholds[i % CstScreenWidth]; (count + 7) / 8 bytes are written, the
// unused low bits of the last one 0.
int CstConvertScreenedLine(const CstLine* in, const std::uint8_t* thresholds, std::int32_t count, std::uint8_t* bits,
                           CstContext* context);

}  // namespace cst
}  // namespace imaging
}  // namespace base
