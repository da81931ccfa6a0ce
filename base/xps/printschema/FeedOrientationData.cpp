#include "base/xps/printschema/FeedOrientationData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"
#include "base/xps/printschema/InputBinData.h"
#include "base/xps/printschema/MediaSizeSchema.h"
#include "base/xps/printschema/PropertyValueList.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (FeedOrientationFeature::Instance(), FeedOrientationOption::Instance(), true);

}  // namespace

FeedOrientationFeature::FeedOrientationFeature()
{
    AddQname(SchemaNamespace::FixedPrivate, L"JobFeedOrientation");
}

const FeedOrientationFeature& FeedOrientationFeature::Instance()
{
    static const FeedOrientationFeature instance;
    return instance;
}

FeedOrientationOption::FeedOrientationOption()
{
    AddQname(SchemaNamespace::FixedPrivate, L"ShortEdgeFirst");
    AddQname(SchemaNamespace::FixedPrivate, L"LongEdgeFirst");
}

const FeedOrientationOption& FeedOrientationOption::Instance()
{
    static const FeedOrientationOption instance;
    return instance;
}

Scope FeedOrientationData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::PageOnly, FeatureIdOrNone());
}

int FeedOrientationData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::PageOnly, scope, __FILE__, __LINE__, true);
}

FeedOrientationData::FeedOrientationData() : PrintTicketFunctionOption(0, 0) {}

void FeedOrientationData::ReadParameters(PrintSchemaHandler& handler, const Qname& feature)
{
    ReadNameList(feature, handler, Qname(SchemaNamespace::Private, L"Auto"), &m_auto);
    ReadNameList(feature, handler, Qname(SchemaNamespace::Private, L"Tray1"), &m_tray1);
    ReadNameList(feature, handler, Qname(SchemaNamespace::Private, L"Tray2"), &m_tray2);
    ReadNameList(feature, handler, Qname(SchemaNamespace::Private, L"Bypass"), &m_bypass);
}

void FeedOrientationData::ReadNameList(const Qname& feature, PrintSchemaHandler& handler, const Qname& property,
                                       std::vector<std::wstring>* pList) const
{
    BASE_THROW_IF_FAILED(ReadPropertyValueTexts(handler, feature, property, pList));
}

bool FeedOrientationData::IsListed(int mediaSizeOptionId, int inputBinOptionId) const
{
    const std::vector<std::wstring>* pList = &m_auto;
    if (inputBinOptionId == InputBinSchema::Manual) pList = &m_bypass;
    else if (inputBinOptionId == InputBinSchema::Tray1) pList = &m_tray1;
    else if (inputBinOptionId == InputBinSchema::Tray2) pList = &m_tray2;
    const std::vector<std::wstring> names = *pList;
    for (const std::wstring& name : names) {
        int id = MediaSizeOption::Instance().IndexOf(SchemaNamespace::Psk, name);
        if (id >= 0 && id == mediaSizeOptionId) return true;
    }
    return false;
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
