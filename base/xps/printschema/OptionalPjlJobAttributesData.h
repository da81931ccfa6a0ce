#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"
#include <string>
#include <vector>

namespace base {
namespace xps {
namespace printschema {

struct OptionalPjlJobAttributesSchema {
    enum eFeature {
        JobOptionalPjlJobAttributes = 0
    };
    enum eOption {
        ImageParameters = 0
    };
};

// The keyword table of the feature, one keyword per scope.
class OptionalPjlJobAttributesFeature : public SchemaBase<OptionalPjlJobAttributesSchema::eFeature> {
public:
    OptionalPjlJobAttributesFeature();
    static const OptionalPjlJobAttributesFeature& Instance();
};

// The keyword table of the feature's options.
class OptionalPjlJobAttributesOption : public SchemaBase<OptionalPjlJobAttributesSchema::eOption> {
public:
    OptionalPjlJobAttributesOption();
    static const OptionalPjlJobAttributesOption& Instance();
};

// Free PJL attribute texts for colour, grayscale and no colour management.
class OptionalPjlJobAttributesData : public PrintTicketFunctionOption<OptionalPjlJobAttributesSchema::eFeature, OptionalPjlJobAttributesSchema::eOption> {
public:
    OptionalPjlJobAttributesData();
    virtual ~OptionalPjlJobAttributesData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return OptionalPjlJobAttributesFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return OptionalPjlJobAttributesOption::Instance(); }
    void ReadParameters(PrintSchemaHandler& handler, const Qname& feature) override;
    void WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope scope) override;

    // The texts of the Values of the feature's Property; none when it is absent.
    void ReadStringList(const Qname& feature, PrintSchemaHandler& handler, const Qname& property,
                        std::vector<std::wstring>* pList) const;
    // A Property with one string Value per text (an empty Property for none), appended to the Option.
    void WriteStringList(const Qname& property, PrintSchemaHandler& handler, IXMLDOMElement* pOption,
                         const std::vector<std::wstring>& list) const;

    const std::vector<std::wstring>& GetColorList() const { return m_color; }
    const std::vector<std::wstring>& GetGrayscaleList() const { return m_grayscale; }
    const std::vector<std::wstring>& GetNoneList() const { return m_none; }
    void SetColorList(const std::vector<std::wstring>& list) { m_color = list; }
    void SetGrayscaleList(const std::vector<std::wstring>& list) { m_grayscale = list; }
    void SetNoneList(const std::vector<std::wstring>& list) { m_none = list; }

private:
    std::vector<std::wstring> m_color;
    std::vector<std::wstring> m_grayscale;
    std::vector<std::wstring> m_none;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
