// Safe parsing of untrusted XML into a document state.
#pragma once

#include "DomInternal.h"

namespace platform {
namespace msxml {

struct ParseFailure {
    long code = 0;
    std::wstring reason;
    long line = 0;
    long column = 0;
};

// Parses bytes without DTDs, external entities or network access; a DOCTYPE
// is refused, as is anything larger than MaxXmlDocumentSize. utf8 forces
// UTF-8 whatever the declaration says (text that was Unicode already).
// Whitespace-only text is dropped unless preserveWhiteSpace or xml:space says
// otherwise. Returns null and fills failure when the text does not load.
StatePtr ParseDocument(const char* data, size_t size, bool utf8, bool preserveWhiteSpace, ParseFailure* failure);

}  // namespace msxml
}  // namespace platform
