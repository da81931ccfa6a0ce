// Reads an XPS package (Microsoft XPS or OpenXPS) from memory into parts, in the
// order the pipeline sends them: the XPS document, the fixed-document
// sequence, then each fixed document followed by its pages. Tickets at every
// level and the pages' required resources come through their relationships;
// one part shared by many pages is one part object.
#pragma once

#include "host/parts/Parts.h"

#include <atlbase.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace host {
namespace package {

// A package that cannot be read; the text names the package and the problem.
class PackageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ReaderLimits {
    size_t maxPartBytes = parts::kMaxPartBytes;
    size_t maxTotalBytes = size_t(1) << 30;
    size_t maxXmlBytes = size_t(16) << 20;
    size_t maxEntries = 100000;
};

struct ReadOptions {
    // Input from outside the pipeline may not carry the part names of the
    // blank pages the driver inserts itself.
    bool refuseBlankPageNames = true;
    ReaderLimits limits;
};

// The text that marks the blank pages the driver inserts.
constexpr const char* kBlankPageMark = "/BlankPage_page_";

struct DocumentEntry {
    std::string name;  // the fixed document's part name
    size_t pages = 0;
};

struct Package {
    parts::XpsFlavour flavour = parts::XpsFlavour::Microsoft;
    std::vector<CComPtr<IUnknown>> parts;  // in send order
    size_t documentCount = 0;
    size_t pageCount = 0;
    std::vector<DocumentEntry> documents;  // in send order
    std::string title;                     // of the core properties, UTF-8; empty when none
};

// sourceName names the package in error texts (a file name, or a description).
Package ReadPackage(const parts::Bytes& bytes, const std::string& sourceName, const ReadOptions& options);

}  // namespace package
}  // namespace host
