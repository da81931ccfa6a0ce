#include "ImageResources.h"

#include "JpegXrDecoder.h"

#include "../wic/MuPdfContext.h"

#include <platform/Diagnostics.h>

#include <wincodec.h>

namespace platform {
namespace xps {

namespace {

uint64_t Digest(const std::vector<unsigned char>& data)
{
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char byte : data) hash = (hash ^ byte) * 1099511628211ull;
    return hash;
}

// A decoded image as a portable pixmap (RGB) or arbitrary map (RGBA), which
// MuPDF's image loader reads without a further codec.
std::vector<unsigned char> PortableMap(const DecodedImage& image)
{
    const std::string w = std::to_string(image.width), h = std::to_string(image.height);
    const std::string header = image.alpha ? "P7\nWIDTH " + w + "\nHEIGHT " + h +
                                                 "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
                                           : "P6\n" + w + " " + h + "\n255\n";
    std::vector<unsigned char> out(header.begin(), header.end());
    out.insert(out.end(), image.samples.begin(), image.samples.end());
    return out;
}

// Decodes the image with MuPDF, reduced where its codec allows; the reason
// when it cannot.
std::string DecodeProblem(const std::vector<unsigned char>& data)
{
    MuPdfContext context;
    fz_context* ctx = context.Get();
    if (!ctx) return "the renderer cannot be started";
    fz_buffer* volatile buffer = nullptr;
    fz_image* volatile image = nullptr;
    fz_pixmap* volatile pixmap = nullptr;
    fz_var(buffer);
    fz_var(image);
    fz_var(pixmap);
    std::string problem;
    fz_try(ctx)
    {
        buffer = fz_new_buffer_from_copied_data(ctx, data.data(), data.size());
        image = fz_new_image_from_buffer(ctx, buffer);
        fz_matrix small = fz_scale(64, 64);
        pixmap = fz_get_pixmap_from_image(ctx, image, nullptr, &small, nullptr, nullptr);
    }
    fz_always(ctx)
    {
        fz_drop_pixmap(ctx, pixmap);
        fz_drop_image(ctx, image);
        fz_drop_buffer(ctx, buffer);
    }
    fz_catch(ctx) problem = fz_caught_message(ctx);
    return problem;
}

}  // namespace

ImageResources::Prepared ImageResources::PrepareImage(const ResourcePart& image) const
{
    Prepared result;
    result.digest = Digest(image.data);
    result.size = image.data.size();
    if (image.data.empty()) {
        result.problem = "the part is empty";
        return result;
    }
    if (IsJpegXr(image.data)) {
        DecodedImage decoded;
        if (!DecodeJpegXr(image.data, decoded, result.problem)) return result;
        result.converted = PortableMap(decoded);
        result.contentType = decoded.alpha ? "image/x-portable-arbitrarymap" : "image/x-portable-pixmap";
    }
    result.problem = DecodeProblem(result.converted.empty() ? image.data : result.converted);
    return result;
}

HRESULT ImageResources::Prepare(PageContent& page, std::string& problem)
{
    for (ResourcePart& part : page.resources) {
        if (part.kind != ResourceKind::Image) continue;
        Prepared prepared;
        bool known = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto entry = m_done.find(part.name);
            known = entry != m_done.end() && entry->second.size == part.data.size() &&
                    entry->second.digest == Digest(part.data);
            if (known) prepared = entry->second;
        }
        if (!known) {
            prepared = PrepareImage(part);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done[part.name] = prepared;
        }
        if (!prepared.problem.empty()) {
            problem = "the image \"" + part.name + "\" (" + part.contentType + ") cannot be decoded: " + prepared.problem;
            NoteDiagnostic(2, problem);
            return WINCODEC_ERR_BADIMAGE;
        }
        if (!prepared.converted.empty()) {
            part.data = prepared.converted;
            part.contentType = prepared.contentType;
        }
    }
    return S_OK;
}

}  // namespace xps
}  // namespace platform
