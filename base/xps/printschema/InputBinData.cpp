/*
 * Supplies the keyword tables for input bins and carries the paper feed direction between a print
 * ticket and an InputBinData. Reading turns the FeedDirection keyword into a table index, and
 * writing turns that index back into a keyword under the option element. The tables are
 * function-local statics, so an early caller builds them on first use and the load-time constants
 * merely make sure that they exist.
 */
#include "base/xps/printschema/InputBinData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (InputBinFeature::Instance(), InputBinOption::Instance(), true);

}  // namespace

InputBinFeature::InputBinFeature()
{
    // The order of these calls must follow InputBinSchema::eFeature, because a keyword's position
    // serves as its feature id.
    AddQname(SchemaNamespace::Psk, L"JobInputBin");
    AddQname(SchemaNamespace::Psk, L"DocumentInputBin");
    AddQname(SchemaNamespace::Psk, L"PageInputBin");
}

const InputBinFeature& InputBinFeature::Instance()
{
    static const InputBinFeature instance;
    return instance;
}

InputBinOption::InputBinOption()
{
    // Positions 0 to 10 match InputBinSchema::eOption, so Tray1, the seventh keyword, is id 6. A
    // keyword put in the middle would shift the ids after it.
    AddQname(SchemaNamespace::Psk, L"AutoSelect");
    AddQname(SchemaNamespace::Psk, L"Manual");
    AddQname(SchemaNamespace::Psk, L"Cassette");
    AddQname(SchemaNamespace::Psk, L"Tractor");
    AddQname(SchemaNamespace::Psk, L"AutoSheetFeeder");
    AddQname(SchemaNamespace::Psk, L"AutoTray");
    AddQname(SchemaNamespace::Psk, L"Tray1");
    AddQname(SchemaNamespace::Psk, L"Tray2");
    AddQname(SchemaNamespace::Psk, L"Tray3");
    AddQname(SchemaNamespace::Psk, L"Tray4");
    AddQname(SchemaNamespace::Psk, L"Tray5");
}

const InputBinOption& InputBinOption::Instance()
{
    static const InputBinOption instance;
    return instance;
}

InputBinFeedDirection::InputBinFeedDirection()
{
    AddQname(SchemaNamespace::Psk, L"LongEdgeFirst");
    AddQname(SchemaNamespace::Psk, L"ShortEdgeFirst");
}

const InputBinFeedDirection& InputBinFeedDirection::Instance()
{
    static const InputBinFeedDirection instance;
    return instance;
}

namespace {

// Runs after tablesBuilt, since initializers within one source file run from top to bottom.
const bool feedDirectionsBuilt = (InputBinFeedDirection::Instance(), true);

}  // namespace

Scope InputBinData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::JobDocumentPage, FeatureIdOrNone());
}

int InputBinData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::JobDocumentPage, scope, __FILE__, __LINE__, false);
}

InputBinData::InputBinData(int featureId, int optionId, int feedDirection)
    : PrintTicketFunctionOption(featureId, optionId), m_feedDirection(feedDirection)
{
}

void InputBinData::ReadParameters(PrintSchemaHandler& handler, const Qname& feature)
{
    std::wstring direction;
    // Without a readable FeedDirection the member keeps the value it had before the call.
    if (FAILED(handler.GetPropertyValue(feature.m_localName, L"FeedDirection", &direction, feature.m_namespace,
                                        SchemaNamespace::Psk)))
        return;
    m_feedDirection = InputBinFeedDirection::Instance().IndexOf(SchemaNamespace::Psk, direction);
}

void InputBinData::WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope)
{
    // A negative index means no direction, so the option gets no FeedDirection at all.
    if (m_feedDirection < 0) return;
    // No separator is added between the two parts, so the prefix text has to bring its own colon,
    // as in psk:LongEdgeFirst for index 0.
    std::wstring value = handler.GetPrefix(SchemaNamespace::Psk) +
                         InputBinFeedDirection::Instance().GetQname(m_feedDirection).m_localName;
    CComPtr<IXMLDOMElement> property;
    BASE_THROW_IF_FAILED(handler.CreateTypedProperty(L"FeedDirection", L"QName", value, &property, SchemaNamespace::Psk));
    CComPtr<IXMLDOMNode> appended;
    BASE_THROW_IF_FAILED(pOption->appendChild(property, &appended));
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
