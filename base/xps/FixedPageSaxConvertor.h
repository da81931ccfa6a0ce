#pragma once

#include <filterpipeline.h>
#include <msxml6sax.h>

#include <ostream>

namespace base {
namespace xps {

// Runs one SAX parse of a fixed page from a source stream into a target
// stream through a content handler that the subclass makes. Subclasses are
// stack objects.
class FixedPageSaxConvertor {
public:
    // Parses the source into the handler, which writes to an unbuffered output
    // over the target; then closes the target and rewinds the source.
    // HresultError for a reader, handler or parse failure (the target is then
    // left open and the source where the parse stopped).
    virtual void Convert();
    // A reference for the caller.
    virtual IPrintReadStream* GetSourceStream() = 0;
    // A reference for the caller.
    virtual IPrintWriteStream* GetTargetStream() = 0;
    // A new handler writing to output, with one reference for the caller.
    virtual ISAXContentHandler* CreateContentHandler(std::ostream* output) = 0;

protected:
    FixedPageSaxConvertor() = default;
    ~FixedPageSaxConvertor() = default;
};

}  // namespace xps
}  // namespace base
