#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct ResolutionSchema {
    enum eFeature {
        PageResolution = 0
    };
    enum eOption {
        DPI300 = 0,
        DPI600 = 1,
        DPI1200 = 2
    };
};

// The keyword table of the feature, one keyword per scope.
class ResolutionFeature : public SchemaBase<ResolutionSchema::eFeature> {
public:
    ResolutionFeature();
    static const ResolutionFeature& Instance();
};

// The keyword table of the feature's options.
class ResolutionOption : public SchemaBase<ResolutionSchema::eOption> {
public:
    ResolutionOption();
    static const ResolutionOption& Instance();
};

// The page resolution in dots per inch; each option carries its own resolution.
class ResolutionData : public PrintTicketFunctionOption<ResolutionSchema::eFeature, ResolutionSchema::eOption> {
public:
    explicit ResolutionData(int featureId = -1, int optionId = -1);
    virtual ~ResolutionData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return ResolutionFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return ResolutionOption::Instance(); }
    void SetOptionId(int id) override;
    void ReadParameters(PrintSchemaHandler& handler, const Qname& feature) override;
    // The resolution as the option's ResolutionX and ResolutionY, so that the
    // written option reads back.
    void WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope scope) override;

    int GetResolutionX() const { return m_resolutionX; }
    int GetResolutionY() const { return m_resolutionY; }

private:
    void SetResolutionOfOption(int id);
    static void AppendScoredInteger(PrintSchemaHandler& handler, IXMLDOMElement* pOption, const wchar_t* name,
                                    int value);

    int m_resolutionX;
    int m_resolutionY;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
