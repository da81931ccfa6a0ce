#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"
#include <string>
#include <vector>

namespace base {
namespace xps {
namespace printschema {

struct FeedOrientationSchema {
    enum eFeature {
        JobFeedOrientation = 0
    };
    enum eOption {
        ShortEdgeFirst = 0,
        LongEdgeFirst = 1
    };
};

// The keyword table of the feature, one keyword per scope.
class FeedOrientationFeature : public SchemaBase<FeedOrientationSchema::eFeature> {
public:
    FeedOrientationFeature();
    static const FeedOrientationFeature& Instance();
};

// The keyword table of the feature's options.
class FeedOrientationOption : public SchemaBase<FeedOrientationSchema::eOption> {
public:
    FeedOrientationOption();
    static const FeedOrientationOption& Instance();
};

// Per group of input bins, the media sizes whose pages are fed the other way.
class FeedOrientationData : public PrintTicketFunctionOption<FeedOrientationSchema::eFeature, FeedOrientationSchema::eOption> {
public:
    FeedOrientationData();
    virtual ~FeedOrientationData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return FeedOrientationFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return FeedOrientationOption::Instance(); }
    // The option read is of no consequence: always ShortEdgeFirst.
    int GetOptionId() const override { return FeedOrientationSchema::ShortEdgeFirst; }
    void ReadParameters(PrintSchemaHandler& handler, const Qname& feature) override;
    // Whether the media size is listed for the group of the input bin (both option ids).
    virtual bool IsListed(int mediaSizeOptionId, int inputBinOptionId) const;

    // The texts of the Values of the feature's Property; none when it is absent.
    void ReadNameList(const Qname& feature, PrintSchemaHandler& handler, const Qname& property,
                      std::vector<std::wstring>* pList) const;

    const std::vector<std::wstring>& GetAutoList() const { return m_auto; }
    const std::vector<std::wstring>& GetTray1List() const { return m_tray1; }
    const std::vector<std::wstring>& GetTray2List() const { return m_tray2; }
    const std::vector<std::wstring>& GetBypassList() const { return m_bypass; }

private:
    std::vector<std::wstring> m_auto;
    std::vector<std::wstring> m_tray1;
    std::vector<std::wstring> m_tray2;
    std::vector<std::wstring> m_bypass;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
