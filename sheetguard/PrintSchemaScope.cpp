/*
 * Converts a feature scope to the PrintTicket API's scope and steps an orientation through its
 * cycle of four. Both work by a plain switch and throw std::logic_error for a value outside it.
 */
#include "sheetguard/PrintSchemaScope.h"

#include "base/exception/ErrorText.h"

#include <stdexcept>

namespace sheetguard {

using base::xps::printschema::OrientationSchema;
using base::xps::printschema::Scope;

EPrintTicketScope ToPrintTicketScope(Scope scope)
{
    switch (scope) {
    case Scope::Job: return kPTJobScope;
    case Scope::Document: return kPTDocumentScope;
    case Scope::Page: return kPTPageScope;
    default: break;
    }
    BASE_THROW(std::logic_error, "Scope::None cannot convert to EPrintTicketScope.");
}

void RotateOrientation(base::xps::printschema::OrientationData& orientation)
{
    switch (orientation.GetOptionId()) {
    case OrientationSchema::Landscape: orientation.SetOptionId(OrientationSchema::Portrait); return;
    // Four calls lead back to the start. From Landscape or ReverseLandscape, one call gives the
    // matching portrait option, which is what turning a page relies on.
    case OrientationSchema::Portrait: orientation.SetOptionId(OrientationSchema::ReverseLandscape); return;
    case OrientationSchema::ReverseLandscape: orientation.SetOptionId(OrientationSchema::ReversePortrait); return;
    case OrientationSchema::ReversePortrait: orientation.SetOptionId(OrientationSchema::Landscape); return;
    default: throw std::logic_error("Unexpected Option Id.");
    }
}

}  // namespace sheetguard
