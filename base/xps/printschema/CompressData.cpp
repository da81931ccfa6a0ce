/*
 * Reads and writes the compression choice of a print ticket, a type keyword with a threshold and
 * an alignment. The two keyword tables are shared singletons, while each CompressData keeps its
 * own pair of numbers next to the ids held by its base. Reading replaces an unusable number with a
 * default instead of failing, and writing puts both numbers under the option element.
 */
#include "base/xps/printschema/CompressData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (CompressFeature::Instance(), CompressOption::Instance(), true);

}  // namespace

CompressFeature::CompressFeature()
{
    AddQname(SchemaNamespace::Private, L"JobCompress");
}

const CompressFeature& CompressFeature::Instance()
{
    static const CompressFeature instance;
    return instance;
}

CompressOption::CompressOption()
{
    // Keywords are added in the order of CompressSchema::eOption, since the position serves as the
    // id: Type3 is 2 and comes third.
    AddQname(SchemaNamespace::Private, L"Type1");
    AddQname(SchemaNamespace::Private, L"Type2");
    AddQname(SchemaNamespace::Private, L"Type3");
}

const CompressOption& CompressOption::Instance()
{
    static const CompressOption instance;
    return instance;
}

CompressData::CompressData(int featureId, int optionId)
    : PrintTicketFunctionOption(featureId, optionId), m_threshold(0), m_alignmentBytes(1)
{
}

Scope CompressData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::JobOnly, FeatureIdOrNone());
}

int CompressData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::JobOnly, scope, __FILE__, __LINE__, false);
}

void CompressData::ReadParameters(PrintSchemaHandler& handler, const Qname& feature)
{
    int threshold = 0;
    // The value is looked at only after a successful read. A missing, zero or negative threshold
    // becomes 0.
    if (FAILED(handler.GetPropertyInteger(feature.m_localName, L"Threshold", &threshold, feature.m_namespace,
                                          SchemaNamespace::Private)) ||
        threshold < 1)
        threshold = 0;
    int alignment = 0;
    // Only 1 to 127 is kept: 8 stays 8, while 0, 128 or a failed read gives 1, so the cast below
    // cannot lose bits.
    if (FAILED(handler.GetPropertyInteger(feature.m_localName, L"AlignementBytes", &alignment, feature.m_namespace,
                                          SchemaNamespace::Private)) ||
        alignment < 1 || alignment > 127)
        alignment = 1;
    m_threshold = threshold;
    m_alignmentBytes = static_cast<unsigned short>(alignment);
}

void CompressData::WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope)
{
    WriteIntegerProperty(handler, pOption, Qname(SchemaNamespace::Private, L"Threshold"), m_threshold);
    WriteIntegerProperty(handler, pOption, Qname(SchemaNamespace::Private, L"AlignementBytes"), m_alignmentBytes);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
