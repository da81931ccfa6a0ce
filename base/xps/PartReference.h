#pragma once

#include <string>

namespace base {
namespace xps {

// Attributes of fixed-page markup whose value names a part of the package.
bool IsPartReferenceAttribute(const std::wstring& localName);

// A part name relative to the page's own part made absolute, so that it
// stays valid in markup that moves to another part (a new sheet at the
// package root). Absolute names, markup extensions ("{...}") and names with a
// scheme are returned unchanged; ".." never climbs above the root.
std::wstring ResolvePartReference(const std::wstring& pageUri, const std::wstring& reference);

}  // namespace xps
}  // namespace base
