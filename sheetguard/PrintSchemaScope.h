#pragma once

#include "base/xps/printschema/IPrintSchemaOperation.h"
#include "base/xps/printschema/OrientationData.h"

#include <prntvpt.h>

namespace sheetguard {

// The PrintTicket API's scope of a feature scope; Scope::None has none.
EPrintTicketScope ToPrintTicketScope(base::xps::printschema::Scope scope);

// Turns the orientation by a quarter: Landscape, Portrait, ReverseLandscape,
// ReversePortrait, then Landscape again.
void RotateOrientation(base::xps::printschema::OrientationData& orientation);

}  // namespace sheetguard
