#pragma once

#include <windows.h>

#include <string>

namespace base {
namespace xps {
namespace printschema {

// Builds the XPath queries of print-schema elements, spelled with the
// document's framework prefix.
class PrintTicketQueryBuilder {
public:
    explicit PrintTicketQueryBuilder(const std::wstring& frameworkPrefix) : m_psfPrefix(frameworkPrefix) {}
    PrintTicketQueryBuilder(const PrintTicketQueryBuilder&) = default;
    virtual ~PrintTicketQueryBuilder() = default;

    HRESULT GetQuery(std::wstring* pQuery) const;
    const std::wstring& Query() const { return m_query; }

    HRESULT AddFeature(const std::wstring& localName, const std::wstring& prefix);
    HRESULT AddProperty(const std::wstring& localName, const std::wstring& prefix);
    HRESULT AddScoredProperty(const std::wstring& localName, const std::wstring& prefix);
    HRESULT AddParameterInit(const std::wstring& localName, const std::wstring& prefix);
    // Q becomes "Q/psf:Option | Q/psf:ScoredProperty[@name = "<prefix>OptionName"]/psf:Value".
    HRESULT AddOption(const std::wstring& optionPrefix);

private:
    HRESULT AddStep(const wchar_t* element, const std::wstring& localName, const std::wstring& prefix);

    std::wstring m_query;
    std::wstring m_psfPrefix;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
