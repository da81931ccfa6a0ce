/*
 * Reads and writes the page scaling choice of a print ticket, using two keyword tables whose order
 * matches the schema enumerators. Only Custom and CustomSquare carry numbers: two offsets, plus
 * two scales or one shared scale. Writing first checks the names and the square rule, then turns
 * each number into a scored property of the option and a parameter initializer under the ticket
 * root. Reading fetches the numbers by the same property names, depending on the option id already
 * held.
 */
#include "base/xps/printschema/ScalingData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

#include <stdexcept>

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (ScalingFeature::Instance(), ScalingOption::Instance(), true);

}  // namespace

ScalingFeature::ScalingFeature()
{
    AddQname(SchemaNamespace::Psk, L"PageScaling");
}

const ScalingFeature& ScalingFeature::Instance()
{
    static const ScalingFeature instance;
    return instance;
}

ScalingOption::ScalingOption()
{
    // The position of each call is the option id, so the order must follow ScalingSchema::eOption:
    // None is the seventh call and gets index 6. Swapping lines would make ids resolve to the
    // wrong keyword.
    AddQname(SchemaNamespace::Psk, L"Custom");
    AddQname(SchemaNamespace::Psk, L"CustomSquare");
    AddQname(SchemaNamespace::Psk, L"FitApplicationBleedSizeToPageImageableSize");
    AddQname(SchemaNamespace::Psk, L"FitApplicationContentSizeToPageImageableSize");
    AddQname(SchemaNamespace::Psk, L"FitApplicationMediaSizeToPageImageableSize");
    AddQname(SchemaNamespace::Psk, L"FitApplicationMediaSizeToPageMediaSize");
    AddQname(SchemaNamespace::Psk, L"None");
    AddQname(SchemaNamespace::Private, L"FitApplicationImageableSizeToImageableSize");
}

const ScalingOption& ScalingOption::Instance()
{
    static const ScalingOption instance;
    return instance;
}

ScalingData::ScalingData(int featureId, int optionId)
    : PrintTicketFunctionOption(featureId, optionId), m_offsetWidth(0), m_offsetHeight(0), m_scaleWidth(0), m_scaleHeight(0)
{
}

Scope ScalingData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::PageOnly, FeatureIdOrNone());
}

int ScalingData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::AnyScope, scope, __FILE__, __LINE__, false);
}

bool ScalingData::IsCustom() const
{
    return m_optionId == ScalingSchema::Custom || m_optionId == ScalingSchema::CustomSquare;
}

// CustomSquare is written as a single scale, so unequal values such as 90 and 100 would lose the
// height without notice; the throw prevents that.
void ScalingData::CheckCustomSquare() const
{
    if (m_optionId == ScalingSchema::CustomSquare && m_scaleWidth != m_scaleHeight)
        BASE_THROW(std::logic_error, "CustomSquare needs same values of Width and Height.");
}

void ScalingData::WriteTo(IXMLDOMDocument2* pTicket, Scope scope)
{
    // Every refusal comes before the ticket is touched.
    GetFeatureQnameOfScope(scope);
    GetOptionQname();
    CheckCustomSquare();
    PrintTicketFunctionOption::WriteTo(pTicket, scope);
}

int ScalingData::ReadScoredInteger(PrintSchemaHandler& handler, const Qname& feature, const wchar_t* name)
{
    int value = 0;
    BASE_THROW_IF_FAILED(handler.GetScoredPropertyInteger(feature.m_localName, name, &value, feature.m_namespace));
    return value;
}

void ScalingData::ReadParameters(PrintSchemaHandler& handler, const Qname& feature)
{
    if (!IsCustom()) {
        m_offsetWidth = 0;
        m_scaleWidth = 0;
        return;
    }
    // The numbers go into locals first, since each read may throw; the members change only after
    // all reads succeeded, so a failure leaves the previous values whole.
    int offsetWidth = ReadScoredInteger(handler, feature, L"OffsetWidth");
    int offsetHeight = ReadScoredInteger(handler, feature, L"OffsetHeight");
    int scaleWidth = 0, scaleHeight = 0;
    if (m_optionId == ScalingSchema::Custom) {
        scaleWidth = ReadScoredInteger(handler, feature, L"ScaleWidth");
        scaleHeight = ReadScoredInteger(handler, feature, L"ScaleHeight");
    } else {
        // One property fills both scales, which keeps the equality that CheckCustomSquare demands
        // on writing.
        scaleWidth = scaleHeight = ReadScoredInteger(handler, feature, L"Scale");
    }
    m_offsetWidth = offsetWidth;
    m_offsetHeight = offsetHeight;
    m_scaleWidth = scaleWidth;
    m_scaleHeight = scaleHeight;
}

void ScalingData::WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope scope)
{
    if (!IsCustom()) return;
    // Repeated here because this method is public and can be called without WriteTo.
    CheckCustomSquare();
    WriteScalingParameter(handler, pOption, scope, L"OffsetWidth", m_offsetWidth);
    WriteScalingParameter(handler, pOption, scope, L"OffsetHeight", m_offsetHeight);
    if (m_optionId == ScalingSchema::Custom) {
        WriteScalingParameter(handler, pOption, scope, L"ScaleWidth", m_scaleWidth);
        WriteScalingParameter(handler, pOption, scope, L"ScaleHeight", m_scaleHeight);
    } else {
        WriteScalingParameter(handler, pOption, scope, L"Scale", m_scaleWidth);
    }
}

void ScalingData::WriteScalingParameter(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope scope,
                                        const wchar_t* name, int value)
{
    // The parameter name joins feature and property: PageScaling and OffsetWidth give
    // PageScalingOffsetWidth.
    std::wstring parameter = GetFeatureQnameOfScope(scope).m_localName + name;
    CComPtr<IXMLDOMElement> reference, initializer;
    BASE_THROW_IF_FAILED(handler.SetParameterInitInteger(parameter, value, &reference, &initializer));
    CComPtr<IXMLDOMElement> scored;
    BASE_THROW_IF_FAILED(handler.AppendScoredProperty(name, pOption, &scored));
    CComPtr<IXMLDOMNode> appended;
    BASE_THROW_IF_FAILED(scored->appendChild(reference, &appended));
    // The property holds just the reference; the value sits in the initializer, which has to be
    // attached to the root separately.
    BASE_THROW_IF_FAILED(handler.AppendToRoot(L"PrintTicket", initializer));
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
