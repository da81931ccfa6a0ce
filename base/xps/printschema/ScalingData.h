#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct ScalingSchema {
    enum eFeature {
        PageScaling = 0
    };
    enum eOption {
        Custom = 0,
        CustomSquare = 1,
        FitApplicationBleedSizeToPageImageableSize = 2,
        FitApplicationContentSizeToPageImageableSize = 3,
        FitApplicationMediaSizeToPageImageableSize = 4,
        FitApplicationMediaSizeToPageMediaSize = 5,
        None = 6,
        FitApplicationImageableSizeToImageableSize = 7
    };
};

// The keyword table of the feature, one keyword per scope.
class ScalingFeature : public SchemaBase<ScalingSchema::eFeature> {
public:
    ScalingFeature();
    static const ScalingFeature& Instance();
};

// The keyword table of the feature's options.
class ScalingOption : public SchemaBase<ScalingSchema::eOption> {
public:
    ScalingOption();
    static const ScalingOption& Instance();
};

// How the page content is scaled onto the page; Custom and CustomSquare carry offsets and scales.
class ScalingData : public PrintTicketFunctionOption<ScalingSchema::eFeature, ScalingSchema::eOption> {
public:
    explicit ScalingData(int featureId = -1, int optionId = -1);
    virtual ~ScalingData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return ScalingFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return ScalingOption::Instance(); }
    // Refuses an unequal CustomSquare before the ticket is touched.
    void WriteTo(IXMLDOMDocument2* pTicket, Scope scope) override;
    void ReadParameters(PrintSchemaHandler& handler, const Qname& feature) override;
    void WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope scope) override;
    // One ScoredProperty of the Option referring to a new ParameterInit of the ticket.
    void WriteScalingParameter(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope scope,
                               const wchar_t* name, int value);

    int GetOffsetWidth() const { return m_offsetWidth; }
    int GetOffsetHeight() const { return m_offsetHeight; }
    int GetScaleWidth() const { return m_scaleWidth; }
    int GetScaleHeight() const { return m_scaleHeight; }
    void SetOffsetWidth(int value) { m_offsetWidth = value; }
    void SetOffsetHeight(int value) { m_offsetHeight = value; }
    void SetScaleWidth(int value) { m_scaleWidth = value; }
    void SetScaleHeight(int value) { m_scaleHeight = value; }

private:
    bool IsCustom() const;
    void CheckCustomSquare() const;
    static int ReadScoredInteger(PrintSchemaHandler& handler, const Qname& feature, const wchar_t* name);

    int m_offsetWidth;
    int m_offsetHeight;
    int m_scaleWidth;
    int m_scaleHeight;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
