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
    std::size_t codeBuffer;
};

// The blocks a coder allocates: the symbol coder, the model (which holds the
// image-buffer object and the five referers), one code buffer and its area
// per code stream, and the image-buffer memory; the record is derived as the
// coder derives its own, so 3-byte pixels take 4-byte units on both sides.
std::size_t WorkSize(std::int32_t width, std::int32_t imageBit, std::int32_t tagMode, bool withCoderObject,
                     bool sampling, bool separateStreams, std::size_t alignment, const Sizes& sizes)
{
    Info info;
    info.set_image(width, 1, imageBit);
    if (tagMode != 0) info.set_tag(tagMode, 0);
    info.pixel_bytes = info.derive_pixel_bytes();
    info.unit_bytes = Info::encoder_unit_bytes(info.pixel_bytes);
    info.normalize_alla_info();

    std::size_t total = 0;
    if (withCoderObject) total += RoundUp(sizes.coder, alignment);
    total += RoundUp(sizes.symbolCoder, alignment);
    total += RoundUp(sizes.model, alignment);
    const std::size_t streams = separateStreams ? Info::kStreams : 1;
    const std::size_t area = CodeBuffer::kAreaBytes + CodeBuffer::kSpareBytes;
    total += streams * (RoundUp(sizes.codeBuffer, alignment) + RoundUp(area, alignment));
    total += RoundUp(ImageBuffer::memory_bytes(info, sampling), alignment);
    return total;
}

}  // namespace

std::size_t alla_encoder_work_size(std::int32_t width, std::int32_t imageBit, std::int32_t tagMode,
                                   bool withCoderObject, bool sampling, bool separateStreams,
                                   std::size_t alignment)
{
    const Sizes sizes{sizeof(CoreEnc), sizeof(HuffmanEnc), sizeof(LrleEnc), sizeof(OutCodeBuffer)};
    return WorkSize(width, imageBit, tagMode, withCoderObject, sampling, separateStreams, alignment, sizes);
}

std::size_t alla_decoder_work_size(std::int32_t width, std::int32_t imageBit, std::int32_t tagMode,
                                   bool withCoderObject, bool sampling, bool separateStreams,
                                   std::size_t alignment)
{
    const Sizes sizes{sizeof(CoreDec), sizeof(HuffmanDec), sizeof(LrleDec), sizeof(InCodeBuffer)};
    return WorkSize(width, imageBit, tagMode, withCoderObject, sampling, separateStreams, alignment, sizes);
}

}  // namespace alla
}  // namespace imaging
}  // namespace base
