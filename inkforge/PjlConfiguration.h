/*
 * Answers the IPjlConfiguration queries from plain members that SetUp fills, and with constants
 * for the items that do not vary. The text getters backed by members return pointers into this
 * object's strings, so such a pointer holds only until the next SetUp or the end of the object.
 * Before the first SetUp the getters give the initial values set below.
 */
#pragma once

#include "inkforge/rasterfilter/IPjlConfiguration.h"

namespace base {
namespace print {
class JobInfo;
}
}  // namespace base

namespace inkforge {

// SetUp names this type only by reference, so a declaration is enough and this header need not
// include the ticket classes itself.
class PrintTicketParams;

// The PJL job header of this printer: values from the PrintTicket, the
// spooler's job record and the computer; most optional items are refused.
class PjlConfiguration : public rasterfilter::IPjlConfiguration {
public:
    PjlConfiguration() = default;
    ~PjlConfiguration() override = default;

    std::int32_t GetReservedNumber() const override { return 0; }
    std::int32_t GetEnterLanguage() const override { return 0; }
    std::int32_t GetStringCodeSet() const override { return 0; }
    std::uint32_t GetHostAddress() const override { return m_hostAddress; }
    const wchar_t* GetComputerName() const override { return m_computerName.c_str(); }
    const wchar_t* GetLoginUserName() const override { return m_loginUserName.c_str(); }
    const wchar_t* GetReservedText() const override { return L""; }
    // The owner is the login user, so both getters lead to the same string.
    const wchar_t* GetJobOwnerName() const override { return GetLoginUserName(); }
    const wchar_t* GetJobOwnerPassword() const override { return L""; }
    const wchar_t* GetDocumentName() const override { return m_documentName.c_str(); }
    std::int32_t GetCollateType() const override { return m_collateType; }
    std::int32_t GetCopies() const override { return m_copies; }
    std::int32_t GetColorMode() const override { return m_colorMode; }
    std::uint16_t GetBitsPerPixel() const override { return m_bitsPerPixel; }
    std::int32_t GetDecomposeMode() const override { return 0; }
    std::int32_t GetResolution() const override { return m_resolution; }
    std::int32_t GetTrayIndex() const override { return m_trayCode; }
    std::int32_t GetSubstituteTray() const override { return 0; }
    std::int32_t GetOutputBin() const override { return 0; }
    std::int32_t GetPageOrder() const override { return 0; }
    const wchar_t* GetPaperType() const override { return m_paperType.c_str(); }
    // This getter and the others declared here without a body throw instead of answering.
    std::int32_t GetLetterHeadDuplex() const override;
    std::int32_t GetTrappingMode() const override;
    std::int32_t GetEdgeEnhanceMode() const override;
    std::uint16_t GetObjectDftValues() const override;
    // Returned by value, so the caller's list stays valid after the next SetUp.
    std::vector<std::wstring> GetOptionalJobAttributes() const override { return m_optionalJobAttributes; }
    std::vector<std::wstring> GetOptionalSetCommands() const override;

    // Refreshes every value; a step that throws leaves the earlier steps'
    // values changed.
    virtual void SetUp(const base::print::JobInfo& jobInfo, const PrintTicketParams& params);

private:
    void SetColorMode(int outputColorOption);
    void SetHostAddress();

    std::uint32_t m_hostAddress = 0;
    std::wstring m_computerName;
    std::wstring m_loginUserName;
    std::wstring m_documentName;
    std::wstring m_paperType;
    std::int32_t m_collateType = 0;
    std::int32_t m_copies = 1;
    // 1 for colour, 2 for grayscale and monochrome; 0 until SetColorMode has first succeeded.
    std::int32_t m_colorMode = 0;
    std::int32_t m_resolution = 600;
    // A ConvertInputBin code: 0 for manual feed, 1 for automatic and the sources grouped with it,
    // 2 to 6 for Tray1 to Tray5.
    std::int32_t m_trayCode = 1;
    std::vector<std::wstring> m_optionalJobAttributes;
    std::uint16_t m_bitsPerPixel = 8;
};

}  // namespace inkforge
