// Part names of an XPS package: validation, comparison keys, reference
// resolution and UTF-8 text. Part names are package names only; they are never
// turned into file-system paths.
#pragma once

#include <string>

namespace host {
namespace package {

// UTF-8 to wide text; false on malformed input.
bool DecodeUtf8(const std::string& text, std::wstring* wide);
std::wstring Widen(const std::string& text);  // malformed bytes become U+FFFD
std::string Narrow(const std::wstring& wide);

// The key under which two names denote the same part: percent-decoded and
// ASCII case-folded.
std::string PartKey(const std::string& name);

// An absolute part name: "/" segments, no empty, "." or ".." segment, no
// backslash, control character, '?', '#' or encoded separator, at most 1024
// bytes. On failure why says what is wrong.
bool IsValidPartName(const std::string& name, std::string* why);

// Resolves a reference (Source, Target) made from a part to an absolute part
// name; fails for URIs with a scheme or authority and for paths that climb out
// of the package. A fragment is dropped.
bool ResolveReference(const std::string& sourcePart, const std::string& reference, std::string* resolved,
                      std::string* why);

// "/a/b/c.x" -> "/a/b"; "/c.x" -> "".
std::string FolderOf(const std::string& name);
// The relationships part of a part ("/" for the package itself).
std::string RelationshipsPartOf(const std::string& name);
// The extension after the last dot of the last segment, lower case, no dot.
std::string ExtensionOf(const std::string& name);

}  // namespace package
}  // namespace host
