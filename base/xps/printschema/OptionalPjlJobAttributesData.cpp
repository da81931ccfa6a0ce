/*
 * Carries three lists of free texts, for colour, grayscale and none, between memory and a private
 * job feature of the print ticket. The feature has a single option, and the real content sits in
 * properties named Color, Grayscale and None. ReadParameters fills the lists from the feature, and
 * WriteParameters appends them to an option element under the same names. Both go through small
 * helpers that turn a failed HRESULT into an exception.
 */
#include "base/xps/printschema/OptionalPjlJobAttributesData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"
#include "base/xps/printschema/PropertyValueList.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (OptionalPjlJobAttributesFeature::Instance(), OptionalPjlJobAttributesOption::Instance(), true);

}  // namespace

OptionalPjlJobAttributesFeature::OptionalPjlJobAttributesFeature()
{
    AddQname(SchemaNamespace::Private, L"JobOptionalPjlJobAttributes");
}

const OptionalPjlJobAttributesFeature& OptionalPjlJobAttributesFeature::Instance()
{
    static const OptionalPjlJobAttributesFeature instance;
    return instance;
}

OptionalPjlJobAttributesOption::OptionalPjlJobAttributesOption()
{
    // The only option, so its id is 0, the value the data constructor passes.
    AddQname(SchemaNamespace::Private, L"ImageParameters");
}

const OptionalPjlJobAttributesOption& OptionalPjlJobAttributesOption::Instance()
{
    static const OptionalPjlJobAttributesOption instance;
    return instance;
}

Scope OptionalPjlJobAttributesData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::JobOnly, FeatureIdOrNone());
}

int OptionalPjlJobAttributesData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::JobOnly, scope, __FILE__, __LINE__, false);
}

// Both ids are fixed at 0, so an object always starts with the job feature and the ImageParameters
// option chosen, even before a ticket is read.
OptionalPjlJobAttributesData::OptionalPjlJobAttributesData() : PrintTicketFunctionOption(0, 0) {}

// The lists are read one after another, so if a later read throws, the earlier lists already hold
// the ticket's values.
void OptionalPjlJobAttributesData::ReadParameters(PrintSchemaHandler& handler, const Qname& feature)
{
    ReadStringList(feature, handler, Qname(SchemaNamespace::Private, L"Color"), &m_color);
    ReadStringList(feature, handler, Qname(SchemaNamespace::Private, L"Grayscale"), &m_grayscale);
    // None is the name of a property here, not a missing value.
    ReadStringList(feature, handler, Qname(SchemaNamespace::Private, L"None"), &m_none);
}

// Names must match those in ReadParameters, or a written list would not be found again. All three
// properties are written even when a list is empty. The scope is not used.
void OptionalPjlJobAttributesData::WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope)
{
    WriteStringList(Qname(SchemaNamespace::Private, L"Color"), handler, pOption, m_color);
    WriteStringList(Qname(SchemaNamespace::Private, L"Grayscale"), handler, pOption, m_grayscale);
    WriteStringList(Qname(SchemaNamespace::Private, L"None"), handler, pOption, m_none);
}

void OptionalPjlJobAttributesData::ReadStringList(const Qname& feature, PrintSchemaHandler& handler,
                                                  const Qname& property, std::vector<std::wstring>* pList) const
{
    // A failure is thrown, not returned, so callers can't mistake it for an empty list.
    BASE_THROW_IF_FAILED(ReadPropertyValueTexts(handler, feature, property, pList));
}

void OptionalPjlJobAttributesData::WriteStringList(const Qname& property, PrintSchemaHandler& handler,
                                                   IXMLDOMElement* pOption, const std::vector<std::wstring>& list) const
{
    // A throw here leaves properties appended earlier in place on the option element.
    BASE_THROW_IF_FAILED(AppendStringListProperty(handler, pOption, property, list));
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
