// Configurations and a pipeline write stream for driving the PJL and Brix
// writers.
#pragma once

#include "base/exception/NotSupportedException.h"
#include "base/utility/UnknownBase.h"
#include "base/xps/io/OutPrintStreamBase.h"
#include "inkforge/rasterfilter/IBrixConfiguration.h"
#include "inkforge/rasterfilter/IPjlConfiguration.h"
#include "inkforge/rasterfilter/PjlRasterFilter.h"

#include <filterpipeline.h>

#include <string>
#include <vector>

namespace pjltest {

struct FakeBrixConfiguration : inkforge::rasterfilter::IBrixConfiguration {
    std::int32_t GetAttr93Value() const override { return 0; }
    inkforge::rasterfilter::Attr97Values GetAttr97Values() const override { return {0, 0}; }
    std::int32_t GetAttrA1Value() const override { return 0; }
    std::int32_t GetPaperSizeMismatchSetting() const override { return mismatch; }
    std::int32_t GetBrixType() const override { return type; }
    std::int32_t GetBrixVersion() const override { return version; }
    std::int32_t GetInputBin() const override { return tray; }

    std::int32_t mismatch = 0;
    std::int32_t type = 6;
    std::int32_t version = 1;
    std::int32_t tray = 1;
};

class FakeWriteStream : public base::utility::UnknownBase<IPrintWriteStream> {
public:
    HRESULT STDMETHODCALLTYPE WriteBytes(const void* buffer, ULONG size, ULONG* written) override
    {
        if (written) *written = 0;
        if (failWrites) return E_FAIL;
        data.append(static_cast<const char*>(buffer), size);
        if (written) *written = size;
        return S_OK;
    }
    void STDMETHODCALLTYPE Close() override {}

    std::string data;
    bool failWrites = false;
};

// A configuration with every item answered, the optional ones included,
// unless a test refuses it.
struct FakePjlConfiguration : inkforge::rasterfilter::IPjlConfiguration {
    enum Item {
        None,
        StringCodeSet, ComputerName, LoginUserName, JobOwnerName, JobOwnerPassword, DocumentName, CollateType,
        Copies, ColorMode, BitsPerPixel, DecomposeMode, Resolution, TrayIndex, SubstituteTray, OutputBin,
        PageOrder, PaperType, EnterLanguage,
        LetterHeadDuplex, TrappingMode, EdgeEnhanceMode, ObjectDftValues, OptionalJobAttributes,
        OptionalSetCommands
    };

    std::int32_t GetReservedNumber() const override { return 0; }
    std::int32_t GetEnterLanguage() const override { return Answer(EnterLanguage, 0); }
    std::int32_t GetStringCodeSet() const override { return Answer(StringCodeSet, codeSet); }
    std::uint32_t GetHostAddress() const override { return 0; }
    const wchar_t* GetComputerName() const override { return Answer(ComputerName, computer.c_str()); }
    const wchar_t* GetLoginUserName() const override { return Answer(LoginUserName, user.c_str()); }
    const wchar_t* GetReservedText() const override { return L""; }
    const wchar_t* GetJobOwnerName() const override { return Answer(JobOwnerName, owner.c_str()); }
    const wchar_t* GetJobOwnerPassword() const override { return Answer(JobOwnerPassword, L""); }
    const wchar_t* GetDocumentName() const override { return Answer(DocumentName, document.c_str()); }
    std::int32_t GetCollateType() const override { return Answer(CollateType, collateType); }
    std::int32_t GetCopies() const override { return Answer(Copies, copies); }
    std::int32_t GetColorMode() const override { return Answer(ColorMode, colorMode); }
    std::uint16_t GetBitsPerPixel() const override { return Answer(BitsPerPixel, std::uint16_t(8)); }
    std::int32_t GetDecomposeMode() const override { return Answer(DecomposeMode, 0); }
    std::int32_t GetResolution() const override { return Answer(Resolution, resolution); }
    std::int32_t GetTrayIndex() const override { return Answer(TrayIndex, tray); }
    std::int32_t GetSubstituteTray() const override { return Answer(SubstituteTray, 0); }
    std::int32_t GetOutputBin() const override { return Answer(OutputBin, 0); }
    std::int32_t GetPageOrder() const override { return Answer(PageOrder, 0); }
    const wchar_t* GetPaperType() const override { return Answer(PaperType, paperType.c_str()); }
    std::int32_t GetLetterHeadDuplex() const override { return Answer(LetterHeadDuplex, 0); }
    std::int32_t GetTrappingMode() const override { return Answer(TrappingMode, 1); }
    std::int32_t GetEdgeEnhanceMode() const override { return Answer(EdgeEnhanceMode, 0); }
    std::uint16_t GetObjectDftValues() const override { return Answer(ObjectDftValues, std::uint16_t(2)); }
    std::vector<std::wstring> GetOptionalJobAttributes() const override
    {
        return Answer(OptionalJobAttributes, attributes);
    }
    std::vector<std::wstring> GetOptionalSetCommands() const override
    {
        return Answer(OptionalSetCommands, setCommands);
    }

    template <class T>
    T Answer(Item item, T value) const
    {
        for (Item r : refused)
            if (r == item) throw base::exception::NotSupportedException();
        return value;
    }

    std::vector<Item> refused;
    std::int32_t codeSet = 0;
    std::wstring computer = L"PRINTHOST";
    std::wstring user = L"alice";
    std::wstring owner = L"alice";
    std::wstring document = L"Report";
    std::int32_t collateType = 0;
    std::int32_t copies = 3;
    std::int32_t colorMode = 1;
    std::int32_t resolution = 600;
    std::int32_t tray = 1;
    std::wstring paperType = L"NORMAL";
    std::vector<std::wstring> attributes{L"@IMGP=1"};
    std::vector<std::wstring> setCommands{L"ECONOMODE=OFF"};
};

inline SYSTEMTIME MakeTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME time = {};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return time;
}

// A PJL stage whose clock stands still.
class FixedClockPjlRasterFilter : public inkforge::rasterfilter::PjlRasterFilter {
public:
    FixedClockPjlRasterFilter(inkforge::rasterfilter::IRasterFilter* pNext, std::ostream& output,
                              const inkforge::rasterfilter::IPjlConfiguration& configuration, const SYSTEMTIME& now)
        : PjlRasterFilter(pNext, output, configuration), m_now(now)
    {
    }

protected:
    SYSTEMTIME GetLocalDateTime() const override { return m_now; }

private:
    SYSTEMTIME m_now;
};

}  // namespace pjltest
