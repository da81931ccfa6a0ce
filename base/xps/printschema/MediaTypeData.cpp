/*
 * Holds the keyword tables for the media type setting and ties a media type value to the scope it
 * applies to. Two tables, each a single shared instance, list the feature and option keywords in
 * the order of the enums in MediaTypeSchema, so a keyword's position serves as its id. A
 * MediaTypeData carries one feature id and one option id, and its scope is worked out from the
 * feature id rather than stored.
 */
#include "base/xps/printschema/MediaTypeData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (MediaTypeFeature::Instance(), MediaTypeOption::Instance(), true);

}  // namespace

MediaTypeFeature::MediaTypeFeature()
{
    // The order must match MediaTypeSchema::eFeature: the third keyword added is PageMediaType,
    // whose value is 2.
    AddQname(SchemaNamespace::Psk, L"JobMediaType");
    AddQname(SchemaNamespace::Psk, L"DocumentMediaType");
    AddQname(SchemaNamespace::Psk, L"PageMediaType");
}

const MediaTypeFeature& MediaTypeFeature::Instance()
{
    // Built on the first call and kept until exit, so callers may hold the reference.
    static const MediaTypeFeature instance;
    return instance;
}

MediaTypeOption::MediaTypeOption()
{
    // Position is the id, as in eOption: Bond is added second and has value 1, RoughSurface is
    // added last and has value 23. Inserting a keyword in the middle shifts the ids after it.
    AddQname(SchemaNamespace::Psk, L"None");
    AddQname(SchemaNamespace::Psk, L"Bond");
    AddQname(SchemaNamespace::Psk, L"BondReload");
    AddQname(SchemaNamespace::Psk, L"Plain");
    AddQname(SchemaNamespace::Psk, L"PlainReload");
    AddQname(SchemaNamespace::Psk, L"Recycled");
    AddQname(SchemaNamespace::Psk, L"RecycledReload");
    AddQname(SchemaNamespace::Psk, L"Heavyweight");
    AddQname(SchemaNamespace::Psk, L"HeavyweightReload");
    AddQname(SchemaNamespace::Psk, L"ExtraHeavyweight");
    AddQname(SchemaNamespace::Psk, L"ExtraHeavyweightReload");
    AddQname(SchemaNamespace::Psk, L"Gloss");
    AddQname(SchemaNamespace::Psk, L"GlossReload");
    AddQname(SchemaNamespace::Psk, L"HeavyweightGloss");
    AddQname(SchemaNamespace::Psk, L"HeavyweightGlossReload");
    AddQname(SchemaNamespace::Psk, L"Labels");
    AddQname(SchemaNamespace::Psk, L"Punched");
    AddQname(SchemaNamespace::Psk, L"Letterhead");
    AddQname(SchemaNamespace::Psk, L"Preprinted");
    AddQname(SchemaNamespace::Psk, L"Colored");
    AddQname(SchemaNamespace::Psk, L"EnvelopePlain");
    AddQname(SchemaNamespace::Psk, L"Postcard");
    AddQname(SchemaNamespace::Psk, L"PostcardReload");
    AddQname(SchemaNamespace::Psk, L"RoughSurface");
}

const MediaTypeOption& MediaTypeOption::Instance()
{
    static const MediaTypeOption instance;
    return instance;
}

MediaTypeData::MediaTypeData(int featureId, int optionId)
    : PrintTicketFunctionOption(featureId, optionId)
{
}

Scope MediaTypeData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::JobDocumentPage, FeatureIdOrNone());
}

int MediaTypeData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::JobDocumentPage, scope, __FILE__, __LINE__, false);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
