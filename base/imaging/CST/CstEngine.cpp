#include "base/imaging/CST/CstEngine.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace base {
namespace imaging {
namespace cst {
namespace {

constexpr unsigned kTextChannel = 0;
constexpr unsigned kGraphicsChannel = 1;
constexpr std::uint32_t kClearedAtCreation = 0x18 | 0x380 | 0x20 | 0x40;
constexpr std::uint64_t kLaneMask = 0x00FF00FF00FF00FFull;

std::uint16_t Ask(const CstContext& context, std::uint16_t id)
{
    return context.getParameter != nullptr ? context.getParameter(id, context.parameterUser) : 0;
}

// Over a white background: alpha 0 is white, alpha 255 the value itself,
// otherwise 255 + floor((v - 255) * a / 256).
inline unsigned Composite(unsigned value, unsigned alpha)
{
    if (alpha == 255) return value;
    if (alpha == 0) return 255;
    return 255 - (((255 - value) * alpha + 255) >> 8);
}

struct InputPixels {
    const std::uint8_t* blue;
    const std::uint8_t* green;
    const std::uint8_t* red;
    const std::uint8_t* alpha;
    std::ptrdiff_t step;
};

struct OutputPixels {
    std::uint8_t* channel[4];
    unsigned count;
    std::ptrdiff_t step;
};

bool DescribeInput(const CstLine& line, InputPixels& pixels)
{
    if (line.channels == nullptr || line.channelCount < 4 || line.pixelCount < 0) return false;
    for (unsigned c = 0; c < 4; ++c)
        if (line.channels[c] == nullptr) return false;
    pixels = {line.channels[0], line.channels[1], line.channels[2], line.channels[3], line.pixelStep};
    return true;
}

bool DescribeOutput(const CstLine& line, unsigned channelsNeeded, OutputPixels& pixels)
{
    if (line.channels == nullptr || line.channelCount < channelsNeeded || line.pixelCount < 0) return false;
    pixels.count = channelsNeeded;
    pixels.step = line.pixelStep;
    for (unsigned c = 0; c < channelsNeeded; ++c) {
        if (line.channels[c] == nullptr) return false;
        pixels.channel[c] = line.channels[c];
    }
    return true;
}

inline void WriteCmyk(OutputPixels& out, std::ptrdiff_t at, unsigned c, unsigned m, unsigned y, unsigned k)
{
    out.channel[0][at] = static_cast<std::uint8_t>(c);
    out.channel[1][at] = static_cast<std::uint8_t>(m);
    out.channel[2][at] = static_cast<std::uint8_t>(y);
    out.channel[3][at] = static_cast<std::uint8_t>(k);
}

// Full under-colour removal.
void CstSimpleCmyk(const InputPixels& in, OutputPixels& out, std::int32_t count)
{
    if (out.step < 4) return;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::ptrdiff_t s = i * in.step;
        const unsigned alpha = in.alpha[s];
        const unsigned r = Composite(in.red[s], alpha), g = Composite(in.green[s], alpha),
                       b = Composite(in.blue[s], alpha);
        const unsigned k = 255 - std::max(r, std::max(g, b));
        WriteCmyk(out, i * out.step, 255 - r - k, 255 - g - k, 255 - b - k, k);
    }
}

// K = 255 - luminance.
void CstGrayLine(const InputPixels& in, OutputPixels& out, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i) {
        const std::ptrdiff_t s = i * in.step;
        const unsigned alpha = in.alpha[s];
        const unsigned grey =
            (77 * Composite(in.red[s], alpha) + 151 * Composite(in.green[s], alpha) + 28 * Composite(in.blue[s], alpha)) >> 8;
        out.channel[0][i * out.step] = static_cast<std::uint8_t>(255 - grey);
    }
}

// Interpolates inside the grid cell of (r, g, b) over the tetrahedron that
// the fractions select; the four weights sum to 16.
inline std::uint64_t CstTetrahedral(const std::uint64_t* grid, unsigned r, unsigned g, unsigned b)
{
    const unsigned base = (r >> 4) + 17 * (g >> 4) + 289 * (b >> 4);
    const unsigned fr = r & 15, fg = g & 15, fb = b & 15;
    const unsigned R = 1, G = 17, B = 289;
    unsigned v1, v2, w0, w1, w2, w3;
    if (fb >= fg) {
        if (fg >= fr) {
            v1 = B; v2 = B + G; w0 = 16 - fb; w1 = fb - fg; w2 = fg - fr; w3 = fr;
        } else if (fr > fb) {
            v1 = R; v2 = R + B; w0 = 16 - fr; w1 = fr - fb; w2 = fb - fg; w3 = fg;
        } else {
            v1 = B; v2 = R + B; w0 = 16 - fb; w1 = fb - fr; w2 = fr - fg; w3 = fg;
        }
    } else if (fr >= fg) {
        v1 = R; v2 = R + G; w0 = 16 - fr; w1 = fr - fg; w2 = fg - fb; w3 = fb;
    } else if (fb > fr) {
        v1 = G; v2 = G + B; w0 = 16 - fg; w1 = fg - fb; w2 = fb - fr; w3 = fr;
    } else {
        v1 = G; v2 = R + G; w0 = 16 - fg; w1 = fg - fr; w2 = fr - fb; w3 = fb;
    }
    const std::uint64_t* cell = grid + base;
    const std::uint64_t sum = cell[0] * w0 + cell[v1] * w1 + cell[v2] * w2 + cell[R + G + B] * w3;
    return (sum >> 4) & kLaneMask;
}

void CstLutInterpolate(const CstContext& context, const InputPixels& in, OutputPixels& out, std::int32_t count)
{
    const std::uint8_t* curves = context.lut[CstImageChannel];
    const std::uint64_t* grid = context.spreadImageLut;
    const unsigned background = context.background;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::ptrdiff_t s = i * in.step;
        const unsigned alpha = in.alpha[s];
        const unsigned r = curves[512 + Composite(in.red[s], alpha)];
        const unsigned g = curves[256 + Composite(in.green[s], alpha)];
        const unsigned b = curves[Composite(in.blue[s], alpha)];
        const std::ptrdiff_t at = i * out.step;
        if ((r & g & b) == 255) {
            WriteCmyk(out, at, background, background, background, 0);
            continue;
        }
        const std::uint64_t lanes = (r | g | b) == 0 ? grid[0] : CstTetrahedral(grid, r, g, b);
        WriteCmyk(out, at, lanes & 0xFF, (lanes >> 16) & 0xFF, (lanes >> 32) & 0xFF, (lanes >> 48) & 0xFF);
    }
}

std::uint64_t SpreadEntry(std::uint32_t entry)
{
    return std::uint64_t(entry >> 24) | (std::uint64_t((entry >> 16) & 0xFF) << 16) |
           (std::uint64_t((entry >> 8) & 0xFF) << 32) | (std::uint64_t(entry & 0xFF) << 48);
}

void SpreadImageTable(CstContext& context)
{
    const std::uint8_t* entries = context.lut[CstImageChannel] + IDlutParameter::CurveBytes;
    for (unsigned i = 0; i < IDlutParameter::EntryCount; ++i) {
        std::uint32_t entry;
        std::memcpy(&entry, entries + 4 * i, sizeof(entry));
        context.spreadImageLut[i] = SpreadEntry(entry);
    }
}

std::uint16_t StoredDlutIndex(std::uint16_t index)
{
    return static_cast<std::uint16_t>((index & 0xFF) | 0x100);
}

}  // namespace

CstContext* CstCreateContext(CstParameterCallback getParameter, void* user)
{
    CstContext* context = new (std::nothrow) CstContext();
    if (context == nullptr) return nullptr;
    context->getParameter = getParameter;
    context->parameterUser = user;

    Ask(*context, 271);
    const bool graphicsMatrix = Ask(*context, 1306) != 0;
    const bool textMatrix = Ask(*context, 1309) != 0;
    if (Ask(*context, 1314) == 0) {
        if (Ask(*context, 273) & 7)
            for (std::uint32_t& flags : context->channelFlags) flags |= CstFlagMatrix1;
        if (textMatrix) context->channelFlags[kTextChannel] |= CstFlagMatrix1 | CstFlagMatrix2;
        if (graphicsMatrix) context->channelFlags[kGraphicsChannel] |= CstFlagMatrix1 | CstFlagMatrix2;
    }
    Ask(*context, 291);
    Ask(*context, 286);
    for (std::uint32_t& flags : context->channelFlags) {
        flags &= ~kClearedAtCreation;
        flags |= CstFlagNoDefaultTone | CstFlagNoOutputTone;
    }
    context->contentFlag = 1;
    context->conversionMode = CstModeInitial;
    context->dlutIndex[kTextChannel] = StoredDlutIndex(Ask(*context, 467));
    context->dlutIndex[kGraphicsChannel] = StoredDlutIndex(Ask(*context, 468));
    context->dlutIndex[CstImageChannel] = StoredDlutIndex(Ask(*context, 466));
    const std::uint16_t colourManagement = Ask(*context, 293);
    if (colourManagement == 0 || colourManagement > 3)
        for (std::uint32_t& flags : context->channelFlags) flags |= CstFlagNoDlut;
    Ask(*context, 1320);
    Ask(*context, 1318);
    for (std::uint32_t& flags : context->channelFlags) flags &= ~CstFlagMatrix2;
    return context;
}

void CstDestroyContext(CstContext* context)
{
    delete context;
}

int CstSetOutputMode(CstContext* context, std::int32_t outputType)
{
    if (context == nullptr) return CstErrorNoContext;
    if (outputType == 1) {
        context->conversionMode = CstModeColor;
    } else if (outputType == 2) {
        context->conversionMode = CstModeMono;
    } else {
        return CstErrorBadOutputType;
    }
    for (std::uint32_t& flags : context->channelFlags) flags &= ~CstFlagMatrix2;
    context->modeWord = 0;
    return CstOk;
}

int CstSetup(CstContext* context, CstDlutCallback getDlut, void* user)
{
    if (context == nullptr) return CstErrorNoContext;
    for (unsigned channel = 0; channel < CstChannelCount; ++channel) {
        context->lut[channel] = nullptr;
        if (context->channelFlags[channel] & CstFlagNoDlut) continue;
        const IDlutParameter* table =
            getDlut != nullptr ? getDlut(static_cast<std::uint16_t>(context->dlutIndex[channel] & 0xFF), user) : nullptr;
        if (table == nullptr || table->GetLut() == nullptr) return CstErrorNoDlut;
        context->lut[channel] = table->GetLut();
    }
    if (context->lut[CstImageChannel] != nullptr) SpreadImageTable(*context);
    return CstOk;
}

int CstConvertLine(const CstLine* in, CstLine* out, CstContext* context)
{
    if (context == nullptr) return CstErrorNoContext;
    InputPixels input;
    OutputPixels output;
    const bool colour = context->conversionMode == CstModeColor;
    if (!colour && context->conversionMode != CstModeMono) return CstErrorBadOutputType;
    if (in == nullptr || out == nullptr || !DescribeInput(*in, input) || !DescribeOutput(*out, colour ? 4 : 1, output))
        return CstErrorBadLine;
    const std::int32_t count = std::min(in->pixelCount, out->pixelCount);
    if (!colour) {
        CstGrayLine(input, output, count);
    } else if (context->channelFlags[CstImageChannel] & CstFlagNoDlut) {
        CstSimpleCmyk(input, output, count);
    } else {
        if (context->lut[CstImageChannel] == nullptr) return CstErrorNoDlut;
        CstLutInterpolate(*context, input, output, count);
    }
    return CstOk;
}

}  // namespace cst
}  // namespace imaging
}  // namespace base
