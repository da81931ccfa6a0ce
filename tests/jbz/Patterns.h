#pragma once

#include "JbigKitReference.h"

#include <string>

namespace jbztest {

enum class Pattern { White, Black, Checker, Noise, Text };

std::string PatternName(Pattern pattern);

// A mono page of K bytes that are only 0 (white) or 255 (black), so that its
// screened bitmap does not depend on the threshold matrix.
Bytes MakeKPage(Pattern pattern, std::uint32_t width, std::uint32_t height);

// The bitmap that a page of K values 0 and 255 screens to.
Bitmap BitmapOfKPage(const Bytes& page, std::uint32_t width, std::uint32_t height);

}  // namespace jbztest
