/*
 * Checks the images of a page and rewrites the JPEG XR ones as PNG before the page is loaded.
 * Prepare first looks through the markup for image references that name another kind of part, then
 * takes the image parts one by one. PrepareImage either converts the data or has MuPDF decode it
 * as a trial, and its outcome, good or bad, is kept in m_done. A later page with the same part
 * name, size and digest reuses that outcome. The mutex covers the map but not the decoding.
 */
#include "ImageResources.h"

#include "JpegXrDecoder.h"

#include "../wic/ImageDecoder.h"

#include <wincodec.h>

#include <zlib.h>

namespace platform {
namespace xps {

namespace {

// Each byte is mixed in before the multiplication, so the order of the bytes matters as well as
// their values. The product wraps at 64 bits, which unsigned arithmetic defines.
uint64_t Digest(const std::vector<unsigned char>& data)
{
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char byte : data) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

void AppendWord(std::vector<unsigned char>& out, uint32_t value)
{
    // Most significant byte first, as PNG stores its numbers: 0x01020304 becomes 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

void AppendChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data)
{
    AppendWord(out, uint32_t(data.size()));
    // Taken after the length is written, because a PNG chunk's checksum covers its type and data
    // but not its length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    AppendWord(out, uint32_t(crc32(0, &out[start], uInt(out.size() - start))));
}

// A decoded image as PNG with its resolution (pHYs), which MuPDF reads and
// which keeps the image's size on the page; empty when it cannot be made.
std::vector<unsigned char> Png(const DecodedImage& image)
{
    // Each row gains a leading filter byte: an image 10 pixels wide without alpha has 30 sample
    // bytes and takes 31 in raw.
    const size_t channels = image.alpha ? 4 : 3, row = size_t(image.width) * channels;
    std::vector<unsigned char> raw;
    raw.reserve((row + 1) * size_t(image.height));
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // no filter
        raw.insert(raw.end(), image.samples.begin() + long(row * y), image.samples.begin() + long(row * (y + 1)));
    }
    // The upper bound for the packed size; compress2 replaces it with the size really used, and
    // the buffer is cut to that.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6) != Z_OK) return {};
    packed.resize(packedSize);
    std::vector<unsigned char> header, physical, png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    AppendWord(header, uint32_t(image.width));
    AppendWord(header, uint32_t(image.height));
    // Eight bits a sample, then colour type 6 for RGB with alpha or 2 for plain RGB; the zeros are
    // the standard compression and filter methods and no interlacing.
    header.insert(header.end(), {8, static_cast<unsigned char>(image.alpha ? 6 : 2), 0, 0, 0});
    // Dots per inch to dots per metre, rounded: 96 / 0.0254 is about 3779.53, which gives 3780.
    AppendWord(physical, uint32_t(image.dpiX / 0.0254f + 0.5f));
    AppendWord(physical, uint32_t(image.dpiY / 0.0254f + 0.5f));
    physical.push_back(1);  // per metre
    // PNG wants IHDR first, pHYs ahead of the image data and IEND last.
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "pHYs", physical);
    AppendChunk(png, "IDAT", packed);
    AppendChunk(png, "IEND", {});
    return png;
}

// Decodes the image with MuPDF, reduced where its codec allows; the reason
// when it cannot.
std::string DecodeProblem(const std::vector<unsigned char>& data)
{
    MuPdfContext context;
    fz_context* ctx = context.Get();
    if (!ctx) return "the renderer cannot be started";
    // The size the image's header declares, checked before any decoding.
    volatile int width = 0, height = 0;
    fz_buffer* volatile buffer = nullptr;
    fz_image* volatile header = nullptr;
    fz_var(buffer);
    fz_var(header);
    fz_try(ctx)
    {
        // The buffer only refers to data's bytes, so it must be dropped before data goes;
        // fz_always does this on both paths.
        buffer = fz_new_buffer_from_shared_data(ctx, data.data(), data.size());
        header = fz_new_image_from_buffer(ctx, buffer);
        width = header->w;
        height = header->h;
    }
    fz_always(ctx)
    {
        fz_drop_image(ctx, header);
        fz_drop_buffer(ctx, buffer);
    }
    // An unreadable header is not reported here: the sizes stay 0, the check below is passed over
    // and the decoding is left to give the reason.
    fz_catch(ctx) {}
    const uint64_t maxPixels = JpegXrLimits().maxPixels;
    const int declaredWidth = width, declaredHeight = height;
    // Widened to 64 bits before multiplying, as 65536 x 65536 would already overflow an int.
    if (declaredWidth > 0 && declaredHeight > 0 && uint64_t(declaredWidth) * uint64_t(declaredHeight) > maxPixels)
        return "its header declares " + std::to_string(declaredWidth) + " x " + std::to_string(declaredHeight) +
               " pixels, more than the " + std::to_string(maxPixels) + " the renderer accepts";
    int xres = 96, yres = 96;
    std::string problem;
    const fz_matrix small = fz_scale(64, 64);
    // The pixels are dropped at once; only the reason, empty on success, is of use.
    fz_drop_pixmap(ctx, wic::DecodePixmap(ctx, data, &small, &xres, &yres, &problem));
    return problem;
}

// The part name a reference in the markup of part `from` stands for: an
// absolute name as it is, a relative one resolved against from's folder.
std::string ResolvedName(const std::string& from, const std::string& reference)
{
    std::vector<std::string> segments;
    // From "/Documents/1/Pages/1.fpage", "../Resources/a.png" first becomes
    // "/Documents/1/Pages/../Resources/a.png" and ends as "/Documents/1/Resources/a.png". The
    // reference must not be empty, which ImageSources makes sure of.
    std::string path = reference[0] == '/' ? reference : from.substr(0, from.rfind('/') + 1) + reference;
    size_t start = 1;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string segment = path.substr(start, end - start);
        if (segment == "..") {
            // A ".." at the root is ignored, so the name cannot climb above it.
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = end + 1;
    }
    std::string name;
    for (const std::string& segment : segments) name += "/" + segment;
    return name;
}

// The parts that the ImageSource attributes of markup name (the image of a
// ColorConvertedBitmap extension too).
std::vector<std::string> ImageSources(const std::string& from, const std::vector<unsigned char>& markup)
{
    static const std::string attribute = "ImageSource=";
    std::vector<std::string> names;
    const std::string text(markup.begin(), markup.end());
    // A plain text search, not an XML parse: a match counts only when a quote follows the equals
    // sign directly, and the value runs to the next quote of the same sort.
    for (size_t at = text.find(attribute); at != std::string::npos; at = text.find(attribute, at + 1)) {
        const size_t open = at + attribute.size();
        if (open >= text.size() || (text[open] != '"' && text[open] != '\'')) continue;
        const size_t close = text.find(text[open], open + 1);
        if (close == std::string::npos) break;
        std::string value = text.substr(open + 1, close - open - 1);
        if (!value.empty() && value[0] == '{') {  // {ColorConvertedBitmap image profile}
            const size_t first = value.find_first_of(" \t", 1);
            const size_t begin = first == std::string::npos ? first : value.find_first_not_of(" \t", first);
            if (begin == std::string::npos) continue;
            // Cuts out the second word: "{ColorConvertedBitmap /a.png /b.icc}" gives "/a.png".
            value = value.substr(begin, value.find_first_of(" \t}", begin) - begin);
        }
        if (!value.empty()) names.push_back(ResolvedName(from, value));
    }
    return names;
}

// An ImageSource that names a part of the page that is no image (a font, a
// colour profile) fails the page like an image that cannot be decoded.
std::string NotAnImage(const PageContent& page)
{
    // Dictionaries carry markup of their own, and their relative references resolve against the
    // dictionary's name, not the page's. The pointers refer into page, which must stay unchanged
    // meanwhile.
    std::vector<std::pair<std::string, const std::vector<unsigned char>*>> markups = {{page.name, &page.markup}};
    for (const ResourcePart& part : page.resources)
        if (part.kind == ResourceKind::RemoteDictionary) markups.push_back({part.name, &part.data});
    for (const auto& markup : markups)
        for (const std::string& name : ImageSources(markup.first, *markup.second))
            for (const ResourcePart& part : page.resources)
                if (part.name == name && part.kind != ResourceKind::Image)
                    return "the image \"" + name + "\" (" + part.contentType +
                           ") cannot be decoded: the part is no image";
    return std::string();
}

}  // namespace

ImageResources::Prepared ImageResources::PrepareImage(const ResourcePart& image) const
{
    Prepared result;
    // Digest and size are those of the data as it arrived, not of the converted PNG, because
    // Prepare compares them with the part before rewriting it.
    result.digest = Digest(image.data);
    result.size = image.data.size();
    if (image.data.empty()) {
        result.problem = "the part is empty";
        return result;
    }
    if (IsJpegXr(image.data)) {
        DecodedImage decoded;
        if (!DecodeJpegXr(image.data, decoded, result.problem)) return result;
        result.converted = Png(decoded);
        result.contentType = "image/png";
        if (result.converted.empty()) {
            result.problem = "the decoded JPEG XR image cannot be handed on";
        }
        return result;
    }
    result.problem = DecodeProblem(image.data);
    return result;
}

// Stops at the first image that fails, when earlier ones may already have been rewritten; a page
// that failed is therefore not in its original state.
HRESULT ImageResources::Prepare(PageContent& page, std::string& problem)
{
    problem = NotAnImage(page);
    if (!problem.empty()) return WINCODEC_ERR_BADIMAGE;
    for (ResourcePart& part : page.resources) {
        if (part.kind != ResourceKind::Image) continue;
        Prepared prepared;
        bool known = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto entry = m_done.find(part.name);
            // The size is compared first, so the digest is worked out only when the sizes agree.
            known = entry != m_done.end() && entry->second.size == part.data.size() &&
                    entry->second.digest == Digest(part.data);
            if (known) prepared = entry->second;
        }
        if (!known) {
            // Decoded without the lock, so that a slow image does not hold up other threads. Two
            // threads may decode the same image at once; the later result then replaces the
            // earlier.
            prepared = PrepareImage(part);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done[part.name] = prepared;
        }
        if (!prepared.problem.empty()) {
            problem = "the image \"" + part.name + "\" (" + part.contentType + ") cannot be decoded: " + prepared.problem;
            return WINCODEC_ERR_BADIMAGE;
        }
        if (!prepared.converted.empty()) {
            // Copied rather than moved from the local result; the map keeps its own copy for the
            // next page that shares the image.
            part.data = prepared.converted;
            part.contentType = prepared.contentType;
        }
    }
    return S_OK;
}

}  // namespace xps
}  // namespace platform
