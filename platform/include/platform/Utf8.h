// UTF-8 for the stand-ins that hand text to libraries working in UTF-8
// (libxml2, libzip). A wide character that is no Unicode scalar value, and a
// malformed UTF-8 sequence, become U+FFFD.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

void AppendUtf8(std::string& out, uint32_t codePoint);
std::string WideToUtf8(const wchar_t* text, size_t length);
std::string WideToUtf8(const std::wstring& text);
// Reads up to the first NUL.
std::wstring Utf8ToWide(const char* text);
std::wstring Utf8ToWide(const std::string& text);

}  // namespace platform
