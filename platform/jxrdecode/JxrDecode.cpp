// brix-jxrdecode: decodes one JPEG XR image with libjxr, in a process of its
// own, so that a fault of the library on a damaged image cannot take the
// print job with it. The rasterization service starts it with an argument
// vector and limits on memory, processor time and output (see
// platform/src/xpsras/JpegXrDecoder.cpp); the image comes on stdin, the
// answer goes to stdout:
//   'I', then width, height, channels (3 RGB or 4 RGBA), the resolution in
//   dots per inch as two floats and a zero word, little-endian, then the rows
//   without padding, 8 bits a sample;
//   or 'E' and a one-line reason.
// libjxr keeps its own definitions of the Windows types, so this program sees
// none of the platform's headers.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <JXRGlue.h>
#undef min
#undef max

namespace {

constexpr size_t kMaxInputBytes = size_t(256) << 20;

struct Limits {
    uint64_t maxPixels = 0;
    uint64_t maxBytes = 0;     // the most the decoding buffers may take
    int64_t width = -1;        // the size the container declares, when given
    int64_t height = -1;
};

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

bool WriteAll(const void* data, size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = write(STDOUT_FILENO, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= size_t(written);
    }
    return true;
}

int Refuse(const std::string& reason)
{
    std::string answer = "E" + reason;
    WriteAll(answer.data(), answer.size());
    return 1;
}

void PutWord(std::vector<unsigned char>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

int Decode(std::vector<unsigned char>& input, const Limits& limits)
{
    JxrObjects objects;
    if (input.empty() || Failed(CreateWS_Memory(&objects.stream, input.data(), input.size())) ||
        Failed(PKImageDecode_Create_WMP(&objects.decoder)) ||
        Failed(objects.decoder->Initialize(objects.decoder, objects.stream)))
        return Refuse("not a readable JPEG XR image");
    objects.decoder->WMP.wmiSCP.bfBitstreamFormat = SPATIAL;
    I32 width = 0, height = 0;
    PKPixelFormatGUID source;
    unsigned sourceBits = 0;
    if (Failed(objects.decoder->GetSize(objects.decoder, &width, &height)) || width <= 0 || height <= 0 ||
        Failed(objects.decoder->GetPixelFormat(objects.decoder, &source)))
        return Refuse("a JPEG XR image without a readable size or pixel format");
    if ((limits.width >= 0 && width != limits.width) || (limits.height >= 0 && height != limits.height))
        return Refuse("the image data is " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels, its header says " + std::to_string(limits.width) + " x " +
                      std::to_string(limits.height));
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    if (pixels > limits.maxPixels)
        return Refuse("a JPEG XR image of " + std::to_string(width) + " x " + std::to_string(height) +
                      " pixels, more than the " + std::to_string(limits.maxPixels) + " the decoder accepts");
    const bool alpha = HasAlpha(source, &sourceBits);
    if (alpha) objects.decoder->WMP.wmiSCP.uAlphaMode = 2;
    const PKPixelFormatGUID target = alpha ? GUID_PKPixelFormat32bppRGBA : GUID_PKPixelFormat24bppRGB;
    if (Failed(PKCodecFactory_CreateFormatConverter(&objects.converter)) ||
        Failed(objects.converter->Initialize(objects.converter, objects.decoder, nullptr, target)))
        return Refuse("a JPEG XR pixel format that cannot be converted to RGB");
    // The library decodes into the buffer in the source format first, and
    // writes up to a macroblock row (16 rows) past the image.
    const unsigned channels = alpha ? 4 : 3;
    const uint64_t unit = std::max<uint64_t>(channels * 8, sourceBits ? sourceBits : 128);
    const uint64_t stride = (uint64_t(width) * unit / 8 + 15) & ~uint64_t(15);
    const uint64_t bufferBytes = stride * (uint64_t(height) + 16);
    const uint64_t rowBytes = uint64_t(width) * channels;
    if (stride > 0xFFFFFFFFu || bufferBytes + rowBytes * uint64_t(height) > limits.maxBytes)
        return Refuse("a JPEG XR image that needs more memory than the decoder may use");
    std::vector<unsigned char> buffer(static_cast<size_t>(bufferBytes));
    PKRect whole = {0, 0, width, height};
    if (Failed(objects.converter->Copy(objects.converter, &whole, buffer.data(), U32(stride))))
        return Refuse("the JPEG XR image data is damaged");
    Float dpiX = 0, dpiY = 0;
    if (Failed(objects.decoder->GetResolution(objects.decoder, &dpiX, &dpiY)) || !(dpiX > 0) || !(dpiY > 0) ||
        dpiX > 1e6f || dpiY > 1e6f)
        dpiX = dpiY = 96;
    std::vector<unsigned char> header = {'I'};
    PutWord(header, uint32_t(width));
    PutWord(header, uint32_t(height));
    PutWord(header, channels);
    uint32_t bits = 0;
    std::memcpy(&bits, &dpiX, sizeof bits);
    PutWord(header, bits);
    std::memcpy(&bits, &dpiY, sizeof bits);
    PutWord(header, bits);
    PutWord(header, 0);
    if (!WriteAll(header.data(), header.size())) return 1;
    for (uint64_t y = 0; y < uint64_t(height); ++y)
        if (!WriteAll(&buffer[size_t(stride * y)], size_t(rowBytes))) return 1;
    return 0;
}

bool ReadInput(std::vector<unsigned char>& input)
{
    unsigned char chunk[65536];
    for (;;) {
        ssize_t count = read(STDIN_FILENO, chunk, sizeof chunk);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        if (count == 0) return true;
        if (input.size() + size_t(count) > kMaxInputBytes) return false;
        input.insert(input.end(), chunk, chunk + count);
    }
}

bool Number(const char* text, uint64_t* value)
{
    char* end = nullptr;
    errno = 0;
    unsigned long long number = std::strtoull(text, &end, 10);
    if (!*text || *end || errno != 0) return false;
    *value = number;
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Only stdin, stdout and stderr are ours; whatever else was inherited goes.
    for (int fd = 3; fd < 1024; ++fd) close(fd);
    Limits limits;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        uint64_t value = 0;
        if (!Number(argv[i + 1], &value)) return Refuse("bad argument " + name);
        if (name == "--max-pixels") limits.maxPixels = value;
        else if (name == "--max-bytes") limits.maxBytes = value;
        else if (name == "--width") limits.width = int64_t(value);
        else if (name == "--height") limits.height = int64_t(value);
        else return Refuse("unknown argument " + name);
    }
    if (limits.maxPixels == 0 || limits.maxBytes == 0) return Refuse("no limits were given");
    std::vector<unsigned char> input;
    if (!ReadInput(input)) return Refuse("the image could not be read");
    try {
        return Decode(input, limits);
    } catch (const std::bad_alloc&) {
        return Refuse("a JPEG XR image that needs more memory than the decoder may use");
    }
}
