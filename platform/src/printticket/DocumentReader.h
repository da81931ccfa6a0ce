// Reads a Print Schema document from untrusted bytes: bounded size, no DTD
// (a DOCTYPE is refused), no entities, no network, and the structure checked
// against the Print Schema framework.
#pragma once

#include "PrintSchemaDocument.h"

#include <objbase.h>

#include <string>

namespace platform {
namespace printschema {

// Tickets and capabilities larger than this are refused.
constexpr size_t kMaxDocumentBytes = 4u << 20;

class DocumentReader {
public:
    // Reads the stream from its position to its end; false with a message when
    // it cannot be read or is larger than kMaxDocumentBytes.
    static bool ReadStream(IStream* stream, std::string& bytes, std::string& error);
    // Parses and checks; false with a message naming the line of the fault.
    static bool Parse(const std::string& bytes, ElementKind rootKind, Document& document, std::string& error);

private:
    static size_t RestOf(IStream* stream);
    // The refusal of a document of size bytes, with the limit.
    static std::string TooLarge(size_t size);
};

}  // namespace printschema
}  // namespace platform
