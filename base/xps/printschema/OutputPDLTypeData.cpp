/*
 * Supplies the keyword tables of the JobOutputPDLType feature and ties its data class to job
 * scope. An option id is an index into the option table, so the order of registration has to
 * follow the enum in the header. Each table is built once, on the first Instance call, and loading
 * the module forces that call.
 */
#include "base/xps/printschema/OutputPDLTypeData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (OutputPDLTypeFeature::Instance(), OutputPDLTypeOption::Instance(), true);

}  // namespace

OutputPDLTypeFeature::OutputPDLTypeFeature()
{
    AddQname(SchemaNamespace::Private, L"JobOutputPDLType");
}

const OutputPDLTypeFeature& OutputPDLTypeFeature::Instance()
{
    static const OutputPDLTypeFeature instance;
    return instance;
}

OutputPDLTypeOption::OutputPDLTypeOption()
{
    // Brix has to be registered first because its enum value is 0; Pclxl follows as 1.
    AddQname(SchemaNamespace::Private, L"Brix");
    AddQname(SchemaNamespace::Private, L"Pclxl");
}

const OutputPDLTypeOption& OutputPDLTypeOption::Instance()
{
    static const OutputPDLTypeOption instance;
    return instance;
}

OutputPDLTypeData::OutputPDLTypeData(int featureId, int optionId) : PrintTicketFunctionOption(featureId, optionId) {}

Scope OutputPDLTypeData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::JobOnly, FeatureIdOrNone());
}

int OutputPDLTypeData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::JobOnly, scope, __FILE__, __LINE__, false);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
