#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

#include <string>
#include <vector>

namespace base {
namespace xps {
namespace printschema {

struct ImageRotationSchema {
    enum eFeature { JobImageRotation = 0 };
    enum eOption { Off = 0, Rotation = 1 };
};

class ImageRotationFeature : public SchemaBase<ImageRotationSchema::eFeature> {
public:
    ImageRotationFeature();
    static const ImageRotationFeature& Instance();
};

class ImageRotationOption : public SchemaBase<ImageRotationSchema::eOption> {
public:
    ImageRotationOption();
    static const ImageRotationOption& Instance();
};

// Per group of input bins, the paper names whose pages the output tray turns
// (private Properties "Bypass", "Auto" and "Tray1", comma-separated names).
class ImageRotationData : public PrintTicketFunctionOption<ImageRotationSchema::eFeature, ImageRotationSchema::eOption> {
public:
    explicit ImageRotationData(int featureId = -1, int optionId = -1);
    virtual ~ImageRotationData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return ImageRotationFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return ImageRotationOption::Instance(); }
    void ReadParameters(PrintSchemaHandler& handler, const Qname& feature) override;

    // Bin 0 AutoSelect and 5 AutoTray use the Auto list, 1 Manual the Bypass
    // list, 6 Tray1 the Tray1 list; other bins no list.
    virtual bool IsListedForMediaSize(int mediaSizeId, int inputBinId) const;
    virtual bool IsListedForOutputPaper(int outputPaperId, int inputBinId) const;

    const std::vector<std::wstring>& GetBypassList() const { return m_bypass; }
    const std::vector<std::wstring>& GetAutoList() const { return m_auto; }
    const std::vector<std::wstring>& GetTray1List() const { return m_tray1; }

private:
    const std::vector<std::wstring>* ListOfBin(int inputBinId) const;
    void ReadNameList(PrintSchemaHandler& handler, const Qname& feature, const wchar_t* property,
                      std::vector<std::wstring>* pList) const;

    std::vector<std::wstring> m_bypass;
    std::vector<std::wstring> m_auto;
    std::vector<std::wstring> m_tray1;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
