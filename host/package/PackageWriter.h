// Writes the parts that were sent into an XPS package. What was sent, in send
// order, defines the structure: the writer rebuilds the sequence, the documents
// and their page lists, writes each shared ticket or resource once, gives every
// part a content type and names the zip entries only from validated part names.
#pragma once

#include "host/package/PackageReader.h"

#include <string>
#include <vector>

namespace host {
namespace package {

enum class SentKind { Unknown, XpsDocument, Sequence, Document, Page };

struct SentPart {
    SentKind kind;
    CComPtr<IUnknown> part;
};

// How a part read from a package is sent: by the interfaces it answers.
SentKind KindOf(IUnknown* part);

// Whether entries are deflated as their parts ask, or all stored (a package
// that only passes between two filters of one job).
enum class Deflate { AsParts, Never };

// The package as zip bytes; throws PackageError naming target and problem.
std::string WritePackage(const std::vector<SentPart>& sent, const std::string& targetName,
                         Deflate deflate = Deflate::AsParts);

}  // namespace package
}  // namespace host
