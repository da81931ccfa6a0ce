/*
 * Carries the smallest and largest media size between a ticket and four integers. The two keyword
 * tables name the feature for each scope and its single option, and the scope methods translate
 * between feature ids and scopes. ReadParameters fills the bounds and checks them, and
 * WriteParameters puts them into an option as private integer properties.
 */
#include "base/xps/printschema/PrintableMediaSizeData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

#include <stdexcept>

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (PrintableMediaSizeFeature::Instance(), PrintableMediaSizeOption::Instance(), true);

}  // namespace

PrintableMediaSizeFeature::PrintableMediaSizeFeature()
{
    // The keywords follow the values of eFeature: job 0, document 1, page 2. Keep the two lists in
    // step.
    AddQname(SchemaNamespace::Private, L"JobPrintableMediaSize");
    AddQname(SchemaNamespace::Private, L"DocumentPrintableMediaSize");
    AddQname(SchemaNamespace::Private, L"PagePrintableMediaSize");
}

const PrintableMediaSizeFeature& PrintableMediaSizeFeature::Instance()
{
    // A local static is built on the first call, so code that runs earlier during start-up than
    // tablesBuilt still gets a finished table.
    static const PrintableMediaSizeFeature instance;
    return instance;
}

PrintableMediaSizeOption::PrintableMediaSizeOption()
{
    AddQname(SchemaNamespace::Private, L"PrintableMediaSize");
}

const PrintableMediaSizeOption& PrintableMediaSizeOption::Instance()
{
    static const PrintableMediaSizeOption instance;
    return instance;
}

PrintableMediaSizeData::PrintableMediaSizeData(int featureId, int optionId)
    : PrintTicketFunctionOption(featureId, optionId)
{
}

Scope PrintableMediaSizeData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::JobDocumentPage, FeatureIdOrNone());
}

int PrintableMediaSizeData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::JobDocumentPage, scope, __FILE__, __LINE__, false);
}

void PrintableMediaSizeData::ReadPair(PrintSchemaHandler& handler, const Qname& feature, const wchar_t* widthName,
                                      const wchar_t* heightName, int* pWidth, int* pHeight)
{
    int width = 0, height = 0;
    // The pair counts only as a whole: a width of 210000 with an unreadable height gives 0, 0, not
    // half a size.
    bool read = SUCCEEDED(handler.GetPropertyInteger(feature.m_localName, widthName, &width, feature.m_namespace,
                                                     SchemaNamespace::Private)) &&
                SUCCEEDED(handler.GetPropertyInteger(feature.m_localName, heightName, &height, feature.m_namespace,
                                                     SchemaNamespace::Private));
    *pWidth = read ? width : 0;
    *pHeight = read ? height : 0;
}

void PrintableMediaSizeData::ReadParameters(PrintSchemaHandler& handler, const Qname& feature)
{
    ReadPair(handler, feature, L"MinWidth", L"MinHeight", &m_minWidth, &m_minHeight);
    ReadPair(handler, feature, L"MaxWidth", L"MaxHeight", &m_maxWidth, &m_maxHeight);
    // Equal bounds pass, as a printer with one fixed size needs. An unreadable minimum is 0, 0 and
    // passes with any maximum that is not negative, but an unreadable maximum beside a minimum
    // width of 90000 is refused, since 0 < 90000.
    if (m_maxWidth < m_minWidth || m_maxHeight < m_minHeight)
        BASE_THROW(std::logic_error, "printticket is in invalid state.");
}

void PrintableMediaSizeData::WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope)
{
    // These are the names ReadParameters asks for, so a renamed property has to change in both
    // places.
    WriteIntegerProperty(handler, pOption, Qname(SchemaNamespace::Private, L"MinWidth"), m_minWidth);
    WriteIntegerProperty(handler, pOption, Qname(SchemaNamespace::Private, L"MinHeight"), m_minHeight);
    WriteIntegerProperty(handler, pOption, Qname(SchemaNamespace::Private, L"MaxWidth"), m_maxWidth);
    WriteIntegerProperty(handler, pOption, Qname(SchemaNamespace::Private, L"MaxHeight"), m_maxHeight);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
