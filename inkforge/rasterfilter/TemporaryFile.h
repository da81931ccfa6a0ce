#pragma once

#include <string>

namespace inkforge {
namespace rasterfilter {

// A new, empty, private temporary file (mode 0600, created exclusively) in
// the system's temporary folder; returns its full name. Throws
// std::runtime_error when the folder or the file cannot be had.
std::wstring CreateTemporaryFile();

// Removes the file; false when it could not be removed (a missing file counts
// as removed).
bool RemoveTemporaryFile(const std::wstring& name);

}  // namespace rasterfilter
}  // namespace inkforge
