// What a file that is no XPS package seems to be, told by its first bytes,
// so that a user who hands the host a PDF or a picture learns what is wrong.
#pragma once

#include <string>

namespace host {
namespace package {

// "a PDF document", "a PNG image", "plain text", ...; empty when the bytes
// match no kind known here. A zip archive is not named (it may be a damaged
// package).
std::string FileKind(const std::string& bytes);

}  // namespace package
}  // namespace host
