/*
 * Supplies the keyword tables for colour, grayscale or monochrome output and maps the setting to
 * its scope. One page-level feature and three options are registered in enum order, and each table
 * is a shared instance built on first use.
 */
#include "base/xps/printschema/OutputColorData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (OutputColorFeature::Instance(), OutputColorOption::Instance(), true);

}  // namespace

OutputColorFeature::OutputColorFeature()
{
    AddQname(SchemaNamespace::Psk, L"PageOutputColor");
}

const OutputColorFeature& OutputColorFeature::Instance()
{
    static const OutputColorFeature instance;
    return instance;
}

OutputColorOption::OutputColorOption()
{
    // The position is the option id: Color is 0, Grayscale 1 and Monochrome 2, as in
    // OutputColorSchema::eOption.
    AddQname(SchemaNamespace::Psk, L"Color");
    AddQname(SchemaNamespace::Psk, L"Grayscale");
    AddQname(SchemaNamespace::Psk, L"Monochrome");
}

const OutputColorOption& OutputColorOption::Instance()
{
    static const OutputColorOption instance;
    return instance;
}

OutputColorData::OutputColorData(int featureId, int optionId)
    : PrintTicketFunctionOption(featureId, optionId)
{
}

Scope OutputColorData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::PageOnly, FeatureIdOrNone());
}

int OutputColorData::GetFeatureIdOfScope(Scope scope) const
{
    // Looks the scope up in AnyScope, not in the PageOnly family that GetScope reads from. Keep
    // this in mind when changing either one.
    return FeatureIdOfScopeIn(ScopeFamily::AnyScope, scope, __FILE__, __LINE__, false);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
