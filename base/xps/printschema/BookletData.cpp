/*
 * Registers the booklet feature with its OFF and ON keywords and answers scope questions through
 * the job-only family.
 */
#include "base/xps/printschema/BookletData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (BookletFeature::Instance(), BookletOption::Instance(), true);

}  // namespace

BookletFeature::BookletFeature()
{
    AddQname(SchemaNamespace::FixedPrivate, L"JobBooklet");
}

const BookletFeature& BookletFeature::Instance()
{
    // A function-local static, so other translation units can ask for the table during their own
    // static initialisation.
    static const BookletFeature instance;
    return instance;
}

BookletOption::BookletOption()
{
    // OFF comes first because eOption gives it 0 and ON 1; reversed, the order would no longer
    // match the enum.
    AddQname(SchemaNamespace::FixedPrivate, L"OFF");
    AddQname(SchemaNamespace::FixedPrivate, L"ON");
}

const BookletOption& BookletOption::Instance()
{
    static const BookletOption instance;
    return instance;
}

BookletData::BookletData(int featureId, int optionId) : PrintTicketFunctionOption(featureId, optionId) {}

Scope BookletData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::JobOnly, FeatureIdOrNone());
}

int BookletData::GetFeatureIdOfScope(Scope scope) const
{
    // Passes true as the last argument, unlike the binding direction, which shares the same
    // family.
    return FeatureIdOfScopeIn(ScopeFamily::JobOnly, scope, __FILE__, __LINE__, true);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
