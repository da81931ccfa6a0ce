#include "base/xps/printschema/FeatureFamilies.h"

#include "base/xps/printschema/CollateData.h"
#include "base/xps/printschema/CopiesData.h"
#include "base/xps/printschema/DuplexData.h"
#include "base/xps/printschema/InputBinData.h"
#include "base/xps/printschema/MediaTypeData.h"
#include "base/xps/printschema/NupData.h"
#include "base/xps/printschema/PrintableMediaSizeData.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

template <class Table>
std::vector<std::wstring> LocalNames(const Table& table)
{
    std::vector<std::wstring> names;
    for (const Qname& keyword : table.GetQnames()) names.push_back(keyword.m_localName);
    return names;
}

}  // namespace

const std::vector<std::vector<std::wstring>>& ScopeKeywordFamilies()
{
    static const std::vector<std::vector<std::wstring>> families = {
        LocalNames(CollateFeature::Instance()),  LocalNames(CopiesFeature::Instance()),
        LocalNames(DuplexFeature::Instance()),   LocalNames(InputBinFeature::Instance()),
        LocalNames(MediaTypeFeature::Instance()), LocalNames(NupFeature::Instance()),
        LocalNames(PrintableMediaSizeFeature::Instance()),
    };
    return families;
}

int FamilyOfKeyword(const std::wstring& localName)
{
    const auto& families = ScopeKeywordFamilies();
    for (size_t family = 0; family < families.size(); ++family)
        for (const std::wstring& keyword : families[family])
            if (keyword == localName) return int(family);
    return -1;
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
