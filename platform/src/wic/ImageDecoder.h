#pragma once

#include <wincodec.h>

#include <string>

namespace platform {
namespace wic {

// Decodes the first image of a file (no link followed) into a BGRA frame.
HRESULT DecodeImageFile(const std::string& path, IWICBitmapFrameDecode** frame);

}  // namespace wic
}  // namespace platform
