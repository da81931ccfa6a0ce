#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct InputBinSchema {
    enum eFeature {
        JobInputBin = 0,
        DocumentInputBin = 1,
        PageInputBin = 2
    };
    enum eOption {
        AutoSelect = 0,
        Manual = 1,
        Cassette = 2,
        Tractor = 3,
        AutoSheetFeeder = 4,
        AutoTray = 5,
        Tray1 = 6,
        Tray2 = 7,
        Tray3 = 8,
        Tray4 = 9,
        Tray5 = 10
    };
    enum eFeedDirection {
        LongEdgeFirst = 0,
        ShortEdgeFirst = 1
    };
};

// The keyword table of the feature, one keyword per scope.
class InputBinFeature : public SchemaBase<InputBinSchema::eFeature> {
public:
    InputBinFeature();
    static const InputBinFeature& Instance();
};

// The keyword table of the feature's options.
class InputBinOption : public SchemaBase<InputBinSchema::eOption> {
public:
    InputBinOption();
    static const InputBinOption& Instance();
};

// The feed directions that an input bin's FeedDirection Property names.
class InputBinFeedDirection : public SchemaBase<InputBinSchema::eFeedDirection> {
public:
    InputBinFeedDirection();
    static const InputBinFeedDirection& Instance();
};

// The input bin of each scope and the paper feed direction it names.
class InputBinData : public PrintTicketFunctionOption<InputBinSchema::eFeature, InputBinSchema::eOption> {
public:
    // feedDirection: an InputBinFeedDirection index, -1 for none.
    explicit InputBinData(int featureId = -1, int optionId = -1, int feedDirection = -1);
    virtual ~InputBinData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return InputBinFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return InputBinOption::Instance(); }
    void ReadParameters(PrintSchemaHandler& handler, const Qname& feature) override;
    void WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope scope) override;

    int GetFeedDirection() const { return m_feedDirection; }
    void SetFeedDirection(int feedDirection) { m_feedDirection = feedDirection; }

private:
    int m_feedDirection;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
