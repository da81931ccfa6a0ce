/*
 * Carries three look-up table indexes, for image, text and graphics, between a print ticket and
 * the driver. The option keyword is the same whatever the indexes are; the information sits in its
 * three integer properties. Unlike the compression setting, reading has no defaults: an index that
 * cannot be read raises an exception.
 */
#include "base/xps/printschema/DlutContentTypeData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (DlutContentTypeFeature::Instance(), DlutContentTypeOption::Instance(), true);

}  // namespace

DlutContentTypeFeature::DlutContentTypeFeature()
{
    AddQname(SchemaNamespace::Private, L"JobDlutContentType");
}

const DlutContentTypeFeature& DlutContentTypeFeature::Instance()
{
    static const DlutContentTypeFeature instance;
    return instance;
}

DlutContentTypeOption::DlutContentTypeOption()
{
    AddQname(SchemaNamespace::Private, L"DlutIndex");
}

const DlutContentTypeOption& DlutContentTypeOption::Instance()
{
    static const DlutContentTypeOption instance;
    return instance;
}

// All indexes start at 0, the same values the built-in ticket carries.
DlutContentTypeData::DlutContentTypeData(int featureId, int optionId)
    : PrintTicketFunctionOption(featureId, optionId), m_image(0), m_text(0), m_graphics(0)
{
}

Scope DlutContentTypeData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::JobOnly, FeatureIdOrNone());
}

int DlutContentTypeData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::JobOnly, scope, __FILE__, __LINE__, true);
}

unsigned short DlutContentTypeData::ReadIndex(PrintSchemaHandler& handler, const Qname& feature,
                                              const wchar_t* property)
{
    int value = 0;
    BASE_THROW_IF_FAILED(handler.GetPropertyInteger(feature.m_localName, property, &value, feature.m_namespace,
                                                    SchemaNamespace::Private));
    // Only the low 16 bits are kept: 5 stays 5, 65537 becomes 1 and -1 becomes 65535.
    return static_cast<unsigned short>(value & 0xFFFF);
}

void DlutContentTypeData::ReadParameters(PrintSchemaHandler& handler, const Qname& feature)
{
    // Each member is assigned as soon as it is read. If Text fails, m_image already has its new
    // value while m_text and m_graphics keep their old ones.
    m_image = ReadIndex(handler, feature, L"Image");
    m_text = ReadIndex(handler, feature, L"Text");
    m_graphics = ReadIndex(handler, feature, L"Graphics");
}

void DlutContentTypeData::WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope)
{
    // The property names must equal those in ReadParameters. An unsigned short always fits an int,
    // so 0 to 65535 survives writing and reading back.
    WriteIntegerProperty(handler, pOption, Qname(SchemaNamespace::Private, L"Image"), m_image);
    WriteIntegerProperty(handler, pOption, Qname(SchemaNamespace::Private, L"Text"), m_text);
    WriteIntegerProperty(handler, pOption, Qname(SchemaNamespace::Private, L"Graphics"), m_graphics);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
