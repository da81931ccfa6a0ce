// The driver's PrintCapabilities for one PrintTicket.
//
// The driver's description is a PrintCapabilities document whose
// PageMediaSize options each carry their own psk:PageImageableSize Property.
// The answer is that document without those per-option properties and with
// one root psk:PageImageableSize: the one of the ticket's PageMediaSize
// option, or for a size the driver does not list (a custom size with
// MediaSizeWidth and MediaSizeHeight) one computed with the margins of the
// driver's default media size, or the default media size's when the ticket
// names none.
#pragma once

#include "PrintSchemaDocument.h"

namespace platform {
namespace printschema {

class CapabilitiesBuilder {
public:
    explicit CapabilitiesBuilder(const Document& description);
    // ticket may be null.
    Document Build(const Document* ticket) const;

private:
    Element ImageableSizeFor(const Document* ticket) const;
    const Element* DefaultImageableSize() const;

    const Document& m_description;
};

}  // namespace printschema
}  // namespace platform
