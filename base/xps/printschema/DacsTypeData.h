#pragma once

#include "base/xps/printschema/PrintTicketFunctionOption.h"
#include <string>

namespace base {
namespace xps {
namespace printschema {

struct DacsTypeSchema {
    enum eFeature {
        JobDacsType = 0
    };
    enum eOption {
        Debug = 0,
        File = 1
    };
};

// The keyword table of the feature, one keyword per scope.
class DacsTypeFeature : public SchemaBase<DacsTypeSchema::eFeature> {
public:
    DacsTypeFeature();
    static const DacsTypeFeature& Instance();
};

// The keyword table of the feature's options.
class DacsTypeOption : public SchemaBase<DacsTypeSchema::eOption> {
public:
    DacsTypeOption();
    static const DacsTypeOption& Instance();
};

// Where the colour parameters come from: the built-in table or a file of the driver folder.
class DacsTypeData : public PrintTicketFunctionOption<DacsTypeSchema::eFeature, DacsTypeSchema::eOption> {
public:
    explicit DacsTypeData(int featureId = -1, int optionId = -1);
    virtual ~DacsTypeData() = default;

    Scope GetScope() const override;
    int GetFeatureIdOfScope(Scope scope) const override;
    const FeatureTable& GetFeatureTable() const override { return DacsTypeFeature::Instance(); }
    const OptionTable& GetOptionTable() const override { return DacsTypeOption::Instance(); }
    void ReadParameters(PrintSchemaHandler& handler, const Qname& feature) override;
    void WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope scope) override;
    virtual const std::wstring& GetFileName() const { return m_fileName; }
    // A name that is not a plain file name of the driver folder is refused
    // (logged) and leaves the name empty.
    virtual void SetFileName(const wchar_t* fileName);

    // True for a plain file name that stays inside the folder it is joined to:
    // no folder part, no drive or stream, not "." or "..", no trailing dot or
    // blank, no device name.
    static bool IsDriverFolderFileName(const std::wstring& name);

private:
    void AcceptFileName(const std::wstring& name);

    std::wstring m_fileName;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
