#include "base/imaging/alla/CodeBuffer.h"
#include "base/imaging/alla/CoreDec.h"
#include "base/imaging/alla/CoreEnc.h"
#include "base/imaging/alla/HuffmanDec.h"
#include "base/imaging/alla/HuffmanEnc.h"
#include "base/imaging/alla/Lrle.h"

namespace base {
namespace imaging {
namespace alla {

namespace {

std::size_t RoundUp(std::size_t bytes, std::size_t alignment)
{
    if (alignment <= 1) return bytes;
    return (bytes + alignment - 1) / alignment * alignment;
}

struct Sizes {
    std::size_t coder;
    std::size_t symbolCoder;
    std::size_t model;
    std::size_t imageBuffer;
    std::size_t referer;
    std::size_t codeBuffer;
};

std::size_t WorkSize(std::int32_t width, std::int32_t imageBit, std::int32_t tagMode, bool withCoderObject,
                     bool sampling, bool separateStreams, std::size_t alignment, bool spreadUnits,
                     const Sizes& sizes)
{
    Info info;
    info.set_image(width, 1, imageBit);
    if (tagMode != 0) info.set_tag(tagMode, 0);
    info.pixel_bytes = info.derive_pixel_bytes();
    info.unit_bytes = spreadUnits ? Info::encoder_unit_bytes(info.pixel_bytes) : info.pixel_bytes;
    const std::size_t slotMargin = static_cast<std::size_t>(Info::kSlotMarginUnits) * info.unit_bytes;
    const std::size_t lineBytes = static_cast<std::size_t>(info.unit_bytes) * info.derive_line_units();

    std::size_t total = 0;
    if (withCoderObject) total += RoundUp(sizes.coder, alignment);
    total += RoundUp(sizeof(Info), alignment);
    total += RoundUp(sizes.symbolCoder, alignment);
    total += RoundUp(sizes.model, alignment);
    total += RoundUp(sizes.imageBuffer, alignment);
    total += Info::kReferers * RoundUp(sizes.referer, alignment);
    const std::size_t streams = separateStreams ? Info::kStreams : 1;
    const std::size_t area = CodeBuffer::kAreaBytes + CodeBuffer::kSpareBytes;
    total += streams * (RoundUp(sizes.codeBuffer, alignment) + RoundUp(area, alignment));
    std::size_t image = 2 * (lineBytes + slotMargin);
    if (sampling)
        image += static_cast<std::size_t>(info.derive_in_line_bytes()) + static_cast<std::size_t>(info.derive_in_pixel_bytes());
    total += RoundUp(image, alignment);
    return total;
}

}  // namespace

std::size_t alla_encoder_work_size(std::int32_t width, std::int32_t imageBit, std::int32_t tagMode,
                                   bool withCoderObject, bool sampling, bool separateStreams,
                                   std::size_t alignment)
{
    const Sizes sizes{sizeof(CoreEnc), sizeof(HuffmanEnc), sizeof(LrleEnc), sizeof(InImageBuffer),
                      sizeof(Predictor), sizeof(OutCodeBuffer)};
    return WorkSize(width, imageBit, tagMode, withCoderObject, sampling, separateStreams, alignment, true, sizes);
}

std::size_t alla_decoder_work_size(std::int32_t width, std::int32_t imageBit, std::int32_t tagMode,
                                   bool withCoderObject, bool sampling, bool separateStreams,
                                   std::size_t alignment)
{
    const Sizes sizes{sizeof(CoreDec), sizeof(HuffmanDec), sizeof(LrleDec), sizeof(OutImageBuffer),
                      sizeof(Distributor), sizeof(InCodeBuffer)};
    return WorkSize(width, imageBit, tagMode, withCoderObject, sampling, separateStreams, alignment, false, sizes);
}

}  // namespace alla
}  // namespace imaging
}  // namespace base
