/*
 * Declares the setting that assigns a look-up table index to images, text and graphics, together
 * with its keyword tables. The schema enums number the keywords, the two singleton tables spell
 * them, and the data class joins both through its base and adds the three indexes.
 */
#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"

namespace base {
namespace xps {
namespace printschema {

struct DlutContentTypeSchema {
    enum eFeature {
        JobDlutContentType = 0
    };
    // A single option exists, so the choice lies in the indexes and not in the option id.
    enum eOption {
        DlutIndex = 0
    };
};

// The keyword table of the feature, one keyword per scope.
class DlutContentTypeFeature : public SchemaBase<DlutContentTypeSchema::eFeature> {
public:
    DlutContentTypeFeature();
    static const DlutContentTypeFeature& Instance();
};

// The keyword table of the feature's options.
class DlutContentTypeOption : public SchemaBase<DlutContentTypeSchema::eOption> {
public:
    DlutContentTypeOption();
    static const DlutContentTypeOption& Instance();
};

// The look-up table index of each content type.
class DlutContentTypeData : public PrintTicketFunctionOption<DlutContentTypeSchema::eFeature, DlutContentTypeSchema::eOption> {
public:
    // The default -1 equals no enumerator, so a default object names neither a feature nor an
    // option.
    explicit DlutContentTypeData(int featureId = -1, int optionId = -1);
    virtual ~DlutContentTypeData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return DlutContentTypeFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return DlutContentTypeOption::Instance(); }
    // Throws if any of the three properties cannot be read.
    void ReadParameters(PrintSchemaHandler& handler, const Qname& feature) override;
    void WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope scope) override;
    unsigned short GetImage() const { return m_image; }
    unsigned short GetText() const { return m_text; }
    unsigned short GetGraphics() const { return m_graphics; }
    void SetImage(unsigned short value) { m_image = value; }
    void SetText(unsigned short value) { m_text = value; }
    void SetGraphics(unsigned short value) { m_graphics = value; }

private:
    // Shared by the three reads; property is the local name of the index wanted.
    static unsigned short ReadIndex(PrintSchemaHandler& handler, const Qname& feature, const wchar_t* property);

    unsigned short m_image;
    unsigned short m_text;
    unsigned short m_graphics;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
