#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace inkforge {
namespace rasterfilter {

// The values of a PJL job header. Texts are NUL-terminated and stay valid as
// long as the configuration. The optional items may throw
// base::exception::NotSupportedException, and the header then leaves them out.
class IPjlConfiguration {
public:
    virtual ~IPjlConfiguration() = default;

    virtual std::int32_t GetReservedNumber() const = 0;
    // 0 Brix.
    virtual std::int32_t GetEnterLanguage() const = 0;
    // 0 UTF-8, 1 the ANSI code page.
    virtual std::int32_t GetStringCodeSet() const = 0;
    // IPv4, network byte order.
    virtual std::uint32_t GetHostAddress() const = 0;
    virtual const wchar_t* GetComputerName() const = 0;
    virtual const wchar_t* GetLoginUserName() const = 0;
    virtual const wchar_t* GetReservedText() const = 0;
    virtual const wchar_t* GetJobOwnerName() const = 0;
    virtual const wchar_t* GetJobOwnerPassword() const = 0;
    virtual const wchar_t* GetDocumentName() const = 0;
    // 0 the printer makes the copies, 1 the host sends them, 2 quantity.
    virtual std::int32_t GetCollateType() const = 0;
    virtual std::int32_t GetCopies() const = 0;
    // 0 auto colour, 1 colour, 2 grayscale.
    virtual std::int32_t GetColorMode() const = 0;
    virtual std::uint16_t GetBitsPerPixel() const = 0;
    virtual std::int32_t GetDecomposeMode() const = 0;
    // Dots per inch.
    virtual std::int32_t GetResolution() const = 0;
    // The tray code, 0 to 6.
    virtual std::int32_t GetTrayIndex() const = 0;
    virtual std::int32_t GetSubstituteTray() const = 0;
    virtual std::int32_t GetOutputBin() const = 0;
    virtual std::int32_t GetPageOrder() const = 0;
    // The PJL paper type word.
    virtual const wchar_t* GetPaperType() const = 0;

    // Optional items.
    virtual std::int32_t GetLetterHeadDuplex() const = 0;
    virtual std::int32_t GetTrappingMode() const = 0;
    virtual std::int32_t GetEdgeEnhanceMode() const = 0;
    virtual std::uint16_t GetObjectDftValues() const = 0;
    virtual std::vector<std::wstring> GetOptionalJobAttributes() const = 0;
    virtual std::vector<std::wstring> GetOptionalSetCommands() const = 0;
};

}  // namespace rasterfilter
}  // namespace inkforge
