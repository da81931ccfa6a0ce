#pragma once

namespace base {
namespace utility {

// WideCharToMultiByte of the whole NUL-terminated text into the caller's
// buffer: the bytes written including the NUL, the size needed when outSize is
// 0, 0 on failure.
int ConvertToUtf8(const wchar_t* wide, char* out, int outSize);
int ConvertToAnsi(const wchar_t* wide, char* out, int outSize);

}  // namespace utility
}  // namespace base
