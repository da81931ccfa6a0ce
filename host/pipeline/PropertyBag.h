// The job's property bag, shared by all filters of the job and safe to use
// from their threads.
#pragma once

#include <filterpipeline.h>

namespace host {
namespace pipeline {

// VARIANT type of the handle properties ("PrinterHandle", "UserSecurityToken").
constexpr VARTYPE kVtByRef = VT_BYREF;

IPrintPipelinePropertyBag* CreatePropertyBag();

}  // namespace pipeline
}  // namespace host
