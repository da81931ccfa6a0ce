// Merges a delta PrintTicket onto a base for one scope.
//
// Root-level Features, ParameterInits and Properties of the delta replace the
// base's element of the same kind and name (namespace URI and local name) in
// place; new ones are appended; base elements that the delta does not name
// stay. The result then keeps only what its scope allows, by the name's
// scoping prefix: a job result keeps everything, a document result the
// "Document..." and "Page..." names, a page result the "Page..." names. Names
// without a scoping prefix are kept at every scope.
#pragma once

#include "PrintSchemaDocument.h"

namespace platform {
namespace printschema {

enum class TicketScope { Page = 0, Document = 1, Job = 2 };

class TicketMerger {
public:
    static Document Merge(const Document& base, const Document* delta, TicketScope scope);
    static bool InScope(const Element& element, TicketScope scope);
};

}  // namespace printschema
}  // namespace platform
