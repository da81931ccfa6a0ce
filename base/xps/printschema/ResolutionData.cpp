/*
 * Keeps a horizontal and a vertical resolution that can come from two sources. An option id sets
 * both to the same table value, while ReadParameters takes them from the ticket, where they may
 * differ. Whichever ran last decides what WriteParameters puts into the option.
 */
#include "base/xps/printschema/ResolutionData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

#include <stdexcept>

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (ResolutionFeature::Instance(), ResolutionOption::Instance(), true);

}  // namespace

ResolutionFeature::ResolutionFeature()
{
    AddQname(SchemaNamespace::Psk, L"PageResolution");
}

const ResolutionFeature& ResolutionFeature::Instance()
{
    static const ResolutionFeature instance;
    return instance;
}

ResolutionOption::ResolutionOption()
{
    AddQname(SchemaNamespace::Private, L"DPI300");
    AddQname(SchemaNamespace::Private, L"DPI600");
    AddQname(SchemaNamespace::Private, L"DPI1200");
}

const ResolutionOption& ResolutionOption::Instance()
{
    static const ResolutionOption instance;
    return instance;
}

ResolutionData::ResolutionData(int featureId, int optionId)
    : PrintTicketFunctionOption(featureId, optionId), m_resolutionX(0), m_resolutionY(0)
{
    // Runs after both values were set to 0, so an id outside the table leaves 0 by 0.
    SetResolutionOfOption(optionId);
}

Scope ResolutionData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::PageOnly, FeatureIdOrNone());
}

int ResolutionData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::AnyScope, scope, __FILE__, __LINE__, false);
}

void ResolutionData::SetResolutionOfOption(int id)
{
    // The option id is the index, so the entries must stay in the order of the ids: id 1 gives 600
    // on both axes.
    static const int dotsPerInch[] = {300, 600, 1200};
    // An id out of range, such as -1 for no option, keeps the resolution as it was.
    if (id < ResolutionSchema::DPI300 || id > ResolutionSchema::DPI1200) return;
    m_resolutionX = m_resolutionY = dotsPerInch[id];
}

void ResolutionData::SetOptionId(int id)
{
    m_optionId = id;
    // Replaces values read earlier: after reading 600 by 300, setting id 2 gives 1200 by 1200.
    SetResolutionOfOption(id);
}

void ResolutionData::ReadParameters(PrintSchemaHandler& handler, const Qname& feature)
{
    int x = 0, y = 0;
    bool hasX =
        SUCCEEDED(handler.GetScoredPropertyInteger(feature.m_localName, L"ResolutionX", &x, feature.m_namespace));
    bool hasY =
        SUCCEEDED(handler.GetScoredPropertyInteger(feature.m_localName, L"ResolutionY", &y, feature.m_namespace));
    // Both values are required, and the members are assigned only after this check, so a throw
    // leaves the previous resolution in place.
    if (!hasX || !hasY) throw std::runtime_error("Unexpected print ticket format. informations lack.");
    m_resolutionX = x;
    m_resolutionY = y;
}

void ResolutionData::AppendScoredInteger(PrintSchemaHandler& handler, IXMLDOMElement* pOption, const wchar_t* name,
                                         int value)
{
    CComPtr<IXMLDOMElement> property;
    BASE_THROW_IF_FAILED(handler.CreateIntegerValueNode(name, value, &property));
    CComPtr<IXMLDOMNode> appended;
    BASE_THROW_IF_FAILED(pOption->appendChild(property, &appended));
}

void ResolutionData::WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope)
{
    // ReadParameters looks up these same two names and throws if either is absent, so both are
    // written even when they are equal.
    AppendScoredInteger(handler, pOption, L"ResolutionX", m_resolutionX);
    AppendScoredInteger(handler, pOption, L"ResolutionY", m_resolutionY);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
