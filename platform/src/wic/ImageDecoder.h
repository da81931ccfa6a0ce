#pragma once

#include "MuPdfContext.h"

#include <wincodec.h>

#include <string>
#include <vector>

namespace platform {
namespace wic {

// The image in data decoded by MuPDF (reduced as far as its codec allows for
// the transform ctm, when given) with its resolution; null with the reason.
fz_pixmap* DecodePixmap(fz_context* ctx, const std::vector<unsigned char>& data, const fz_matrix* ctm, int* xres,
                        int* yres, std::string* problem);

// Decodes the first image of a file (no link followed) into a BGRA frame.
HRESULT DecodeImageFile(const std::string& path, IWICBitmapFrameDecode** frame);

}  // namespace wic
}  // namespace platform
