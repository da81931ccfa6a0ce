#include "base/xps/printschema/ImageRotationData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"
#include "base/xps/printschema/InputBinData.h"
#include "base/xps/printschema/MediaSizeSchema.h"
#include "base/xps/printschema/OutputPaperData.h"
#include "base/xps/printschema/PropertyValueList.h"

#include <boost/algorithm/string/split.hpp>

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (ImageRotationFeature::Instance(), ImageRotationOption::Instance(), true);

}  // namespace

ImageRotationFeature::ImageRotationFeature()
{
    AddQname(SchemaNamespace::Private, L"JobImageRotation");
}

const ImageRotationFeature& ImageRotationFeature::Instance()
{
    static const ImageRotationFeature instance;
    return instance;
}

ImageRotationOption::ImageRotationOption()
{
    AddQname(SchemaNamespace::Private, L"Off");
    AddQname(SchemaNamespace::Private, L"Rotation");
}

const ImageRotationOption& ImageRotationOption::Instance()
{
    static const ImageRotationOption instance;
    return instance;
}

ImageRotationData::ImageRotationData(int featureId, int optionId) : PrintTicketFunctionOption(featureId, optionId) {}

Scope ImageRotationData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::JobOnly, FeatureIdOrNone());
}

int ImageRotationData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::JobOnly, scope, __FILE__, __LINE__, true);
}

void ImageRotationData::ReadParameters(PrintSchemaHandler& handler, const Qname& feature)
{
    ReadNameList(handler, feature, L"Bypass", &m_bypass);
    ReadNameList(handler, feature, L"Auto", &m_auto);
    ReadNameList(handler, feature, L"Tray1", &m_tray1);
}

// The Property's values, each split at commas with empty pieces dropped.
void ImageRotationData::ReadNameList(PrintSchemaHandler& handler, const Qname& feature, const wchar_t* property,
                                     std::vector<std::wstring>* pList) const
{
    std::vector<std::wstring> values;
    BASE_THROW_IF_FAILED(ReadPropertyValueTexts(handler, feature, Qname(SchemaNamespace::Private, property), &values));
    pList->clear();
    for (const std::wstring& value : values) {
        std::vector<std::wstring> names;
        boost::algorithm::split(names, value, [](wchar_t c) { return c == L','; });
        for (const std::wstring& name : names)
            if (!name.empty()) pList->push_back(name);
    }
}

const std::vector<std::wstring>* ImageRotationData::ListOfBin(int inputBinId) const
{
    switch (inputBinId) {
    case InputBinSchema::AutoSelect:
    case InputBinSchema::AutoTray: return &m_auto;
    case InputBinSchema::Manual: return &m_bypass;
    case InputBinSchema::Tray1: return &m_tray1;
    default: return nullptr;
    }
}

bool ImageRotationData::IsListedForMediaSize(int mediaSizeId, int inputBinId) const
{
    const std::vector<std::wstring>* list = ListOfBin(inputBinId);
    if (!list) return false;
    for (const std::wstring& name : *list)
        if (mediaSizeId >= 0 && MediaSizeOption::Instance().IndexOf(SchemaNamespace::Psk, name) == mediaSizeId)
            return true;
    return false;
}

bool ImageRotationData::IsListedForOutputPaper(int outputPaperId, int inputBinId) const
{
    const std::vector<std::wstring>* list = ListOfBin(inputBinId);
    if (!list) return false;
    for (const std::wstring& name : *list)
        if (outputPaperId >= 0 &&
            OutputPaperOption::Instance().IndexOf(SchemaNamespace::FixedPrivate, name) == outputPaperId)
            return true;
    return false;
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
