// libjxr keeps its own definitions of the Windows types, so this file sees
// none of the platform's headers.
#include "JpegXrDecoder.h"

#include <JXRGlue.h>

#include <cstdint>
#include <cstring>

namespace platform {
namespace xps {

namespace {

constexpr uint64_t kMaxPixelBytes = 0x7FFFFFFF;

// The decoder, its converter and the memory stream they read, released in
// the reverse order of creation.
struct JxrObjects {
    WMPStream* stream = nullptr;
    PKImageDecode* decoder = nullptr;
    PKFormatConverter* converter = nullptr;
    ~JxrObjects()
    {
        if (converter) converter->Release(&converter);
        if (decoder) decoder->Release(&decoder);  // does not own the stream it was given
        if (stream) CloseWS_Memory(&stream);
    }
};

bool HasAlpha(const PKPixelFormatGUID& format, unsigned* bitsPerPixel)
{
    PKPixelInfo info;
    std::memset(&info, 0, sizeof info);
    info.pGUIDPixFmt = &format;
    if (Failed(PixelFormatLookup(&info, LOOKUP_FORWARD))) return false;
    *bitsPerPixel = unsigned(info.cbitUnit);
    return (info.grBit & PK_pixfmtHasAlpha) != 0;
}

}  // namespace

bool IsJpegXr(const std::vector<unsigned char>& data)
{
    return data.size() >= 4 && data[0] == 'I' && data[1] == 'I' && data[2] == 0xBC;
}

bool DecodeJpegXr(const std::vector<unsigned char>& data, DecodedImage& image, std::string& problem)
{
    JxrObjects objects;
    std::vector<unsigned char> input(data);  // the library's stream wants writable memory
    if (input.empty() || Failed(CreateWS_Memory(&objects.stream, input.data(), input.size())) ||
        Failed(PKImageDecode_Create_WMP(&objects.decoder)) ||
        Failed(objects.decoder->Initialize(objects.decoder, objects.stream))) {
        problem = "not a readable JPEG XR image";
        return false;
    }
    objects.decoder->WMP.wmiSCP.bfBitstreamFormat = SPATIAL;
    I32 width = 0, height = 0;
    PKPixelFormatGUID source;
    unsigned sourceBits = 0;
    if (Failed(objects.decoder->GetSize(objects.decoder, &width, &height)) || width <= 0 || height <= 0 ||
        Failed(objects.decoder->GetPixelFormat(objects.decoder, &source))) {
        problem = "a JPEG XR image without a readable size or pixel format";
        return false;
    }
    const bool alpha = HasAlpha(source, &sourceBits);
    if (alpha) objects.decoder->WMP.wmiSCP.uAlphaMode = 2;
    const PKPixelFormatGUID target = alpha ? GUID_PKPixelFormat32bppRGBA : GUID_PKPixelFormat24bppRGB;
    if (Failed(PKCodecFactory_CreateFormatConverter(&objects.converter)) ||
        Failed(objects.converter->Initialize(objects.converter, objects.decoder, nullptr, target))) {
        problem = "a JPEG XR pixel format that cannot be converted to RGB";
        return false;
    }
    // The library decodes into the buffer in the source format first.
    const unsigned channels = alpha ? 4 : 3;
    const uint64_t unit = std::max<uint64_t>(channels * 8, sourceBits ? sourceBits : 128);
    const uint64_t stride = (uint64_t(width) * unit / 8 + 15) & ~uint64_t(15);
    if (stride * uint64_t(height + 16) > kMaxPixelBytes) {
        problem = "a JPEG XR image larger than the renderer accepts";
        return false;
    }
    std::vector<unsigned char> buffer(size_t(stride * uint64_t(height + 16)));
    PKRect whole = {0, 0, width, height};
    if (Failed(objects.converter->Copy(objects.converter, &whole, buffer.data(), U32(stride)))) {
        problem = "the JPEG XR image data is damaged";
        return false;
    }
    image.width = width;
    image.height = height;
    image.alpha = alpha;
    Float dpiX = 0, dpiY = 0;
    if (!Failed(objects.decoder->GetResolution(objects.decoder, &dpiX, &dpiY)) && dpiX > 0 && dpiY > 0) {
        image.dpiX = dpiX;
        image.dpiY = dpiY;
    }
    const size_t row = size_t(width) * channels;
    image.samples.resize(row * size_t(height));
    for (I32 y = 0; y < height; ++y) std::memcpy(&image.samples[row * size_t(y)], &buffer[size_t(stride) * y], row);
    return true;
}

}  // namespace xps
}  // namespace platform
