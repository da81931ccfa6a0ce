#pragma once

#include "base/xps/printschema/IPrintSchemaOperation.h"

namespace base {
namespace xps {
namespace printschema {

// Which keyword of a feature table stands for which scope.
//   JobOnly:         0 Job
//   JobAndDocument:  0 Job, 1 Document
//   JobDocumentPage: 0 Job, 1 Document, 2 Page
//   PageOnly:        0 Page
//   AnyScope:        keyword 0 is written in every scope (for writing only)
enum class ScopeFamily { JobOnly, JobAndDocument, JobDocumentPage, PageOnly, AnyScope };

// The scope of a feature id; None for an unset id or one outside the family.
Scope ScopeOfFeatureId(ScopeFamily family, int featureId);

// The feature id that a write in the scope uses. A scope outside the family
// throws NotSupportedException "this scope is not supported in this feature.",
// after a level-2 entry naming file and line when logged is set.
int FeatureIdOfScopeIn(ScopeFamily family, Scope scope, const char* file, int line, bool logged);

}  // namespace printschema
}  // namespace xps
}  // namespace base
