// Bitmap files decoded with MuPDF's image loaders into 32bppBGRA frames.
#include "ImageDecoder.h"

#include "MuPdfContext.h"
#include "WicBitmap.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace wic {

namespace {

constexpr off_t kMaxFileBytes = off_t(1) << 30;
// Inclusive limit on a frame's BGRA bytes: 23170 x 23170 pixels take 2147395600 bytes and pass,
// 23171 x 23171 do not.
constexpr uint64_t kMaxPixelBytes = 0x7FFFFFFF;

// The whole file, opened without following a link; false with the HRESULT.
bool ReadFileBytes(const std::string& path, std::vector<unsigned char>& data, HRESULT& hr)
{
    // O_NOFOLLOW concerns only the last part of the path. A link there makes open fail, which is
    // reported as access denied like every failure but a missing file.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        hr = HRESULT_FROM_WIN32(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return false;
    }
    struct stat info;
    // The open descriptor is examined, not the path, so type and size belong to the very file that
    // is read.
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxFileBytes;
    hr = ok ? S_OK : WINCODEC_ERR_BADIMAGE;
    if (ok) {
        data.resize(size_t(info.st_size));
        size_t done = 0;
        // read may deliver less than asked, so it is repeated until the size from fstat is
        // reached. A result of 0 means the file has become shorter and fails like an error. An
        // empty file skips the loop and succeeds with no data.
        while (ok && done < data.size()) {
            ssize_t got = read(fd, data.data() + done, data.size() - done);
            if (got < 0 && errno == EINTR) continue;
            ok = got > 0;
            done += ok ? size_t(got) : 0;
        }
        if (!ok) hr = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    }
    close(fd);
    return ok;
}

// Copies an RGB or RGBA pixmap into BGRA rows; alpha 255 when it has none.
void PixmapToBgra(fz_context* ctx, fz_pixmap* pixmap, std::vector<BYTE>& out)
{
    const int width = fz_pixmap_width(ctx, pixmap);
    const int height = fz_pixmap_height(ctx, pixmap);
    const int components = fz_pixmap_components(ctx, pixmap);
    const bool alpha = fz_pixmap_alpha(ctx, pixmap) != 0;
    // Source rows are found by stride because they may be padded; the output rows are packed at
    // width * 4.
    const ptrdiff_t stride = fz_pixmap_stride(ctx, pixmap);
    const unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
    out.resize(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        const unsigned char* from = samples + y * stride;
        BYTE* to = out.data() + size_t(y) * width * 4;
        for (int x = 0; x < width; ++x, from += components, to += 4) {
            // Red and blue change places: RGBA 10, 20, 30, 40 becomes 30, 20, 10, 40. This needs
            // at least three components, which DecodeToRgb provides.
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = alpha ? from[3] : 255;
        }
    }
}

// rgb is a reference that the receiver must drop. The resolution stays at 96 when decoding fails
// before it is read.
struct Decoded {
    fz_pixmap* rgb = nullptr;
    int xres = 96;
    int yres = 96;
};

// Decodes the file's first image into an sRGB pixmap; null when it is no image.
Decoded DecodeToRgb(fz_context* ctx, const std::vector<unsigned char>& data)
{
    Decoded decoded;
    std::string problem;
    fz_pixmap* volatile pixmap = DecodePixmap(ctx, data, nullptr, &decoded.xres, &decoded.yres, &problem);
    if (!pixmap) return decoded;
    fz_var(pixmap);
    fz_try(ctx)
    {
        // A pixmap already in device RGB gets a second reference instead of a conversion. Either
        // way rgb has a reference of its own, so the one from DecodePixmap can be dropped below.
        if (fz_pixmap_colorspace(ctx, pixmap) == fz_device_rgb(ctx) && fz_pixmap_components(ctx, pixmap) >= 3)
            decoded.rgb = fz_keep_pixmap(ctx, pixmap);
        else
            decoded.rgb = fz_convert_pixmap(ctx, pixmap, fz_device_rgb(ctx), nullptr, nullptr,
                                            fz_default_color_params, 1);
    }
    fz_always(ctx) fz_drop_pixmap(ctx, pixmap);
    fz_catch(ctx) decoded.rgb = nullptr;
    return decoded;
}

}  // namespace

// The caller owns the returned pixmap and drops it with the same context. xres and yres are set
// before the pixels are decoded, so they may have changed even when the result is null; problem is
// written only on failure.
fz_pixmap* DecodePixmap(fz_context* ctx, const std::vector<unsigned char>& data, const fz_matrix* ctm, int* xres,
                        int* yres, std::string* problem)
{
    // volatile and fz_var keep these values intact across MuPDF's longjmp, so the cleanup sees
    // what existed when the error struck. The drop calls accept null.
    fz_buffer* volatile buffer = nullptr;
    fz_image* volatile image = nullptr;
    fz_pixmap* volatile pixmap = nullptr;
    fz_var(buffer);
    fz_var(image);
    fz_var(pixmap);
    fz_try(ctx)
    {
        // The buffer borrows the bytes of data without copying them, so data must outlive it.
        buffer = fz_new_buffer_from_shared_data(ctx, data.data(), data.size());
        image = fz_new_image_from_buffer(ctx, buffer);
        fz_image_resolution(image, xres, yres);
        // A copy is passed because MuPDF takes a pointer it may write through, while ctm is const.
        fz_matrix reduced = ctm ? *ctm : fz_identity;
        pixmap = fz_get_pixmap_from_image(ctx, image, nullptr, ctm ? &reduced : nullptr, nullptr, nullptr);
    }
    fz_always(ctx)
    {
        fz_drop_image(ctx, image);
        fz_drop_buffer(ctx, buffer);
    }
    fz_catch(ctx)
    {
        *problem = fz_caught_message(ctx);
        pixmap = nullptr;
    }
    return pixmap;
}

HRESULT DecodeImageFile(const std::string& path, IWICBitmapFrameDecode** frame)
{
    *frame = nullptr;
    std::vector<unsigned char> data;
    HRESULT hr = S_OK;
    if (!ReadFileBytes(path, data, hr)) return hr;
    // The context ends with this function, so each path drops the pixmap first. The frame gets
    // copied pixels and needs no MuPDF afterwards.
    MuPdfContext context;
    fz_context* ctx = context.Get();
    if (!ctx) return E_OUTOFMEMORY;
    Decoded decoded = DecodeToRgb(ctx, data);
    if (!decoded.rgb) return WINCODEC_ERR_BADIMAGE;
    const int width = fz_pixmap_width(ctx, decoded.rgb);
    const int height = fz_pixmap_height(ctx, decoded.rgb);
    if (width <= 0 || height <= 0 || uint64_t(width) * uint64_t(height) * 4 > kMaxPixelBytes) {
        fz_drop_pixmap(ctx, decoded.rgb);
        return WINCODEC_ERR_IMAGESIZEOUTOFRANGE;
    }
    std::vector<BYTE> pixels;
    PixmapToBgra(ctx, decoded.rgb, pixels);
    fz_drop_pixmap(ctx, decoded.rgb);
    return CreateMemoryFrame(UINT(width), UINT(height), std::move(pixels), decoded.xres, decoded.yres, frame);
}

}  // namespace wic
}  // namespace platform
