#include "inkforge/XpsToRasterFilterCom.h"

#include "base/exception/ErrorText.h"
#include "inkforge/rasterfilter/PageConfiguration.h"
#include "inkforge/rasterfilter/RasterImage.h"
#include "inkforge/rasterfilter/RasterImageTypes.h"
#include "inkforge/rasterfilter/RasterInformation.h"

#include <platform/Utf8.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace inkforge {

namespace {

constexpr unsigned int kResolution = 600;

rasterfilter::PageConfiguration MakePageConfiguration(const PrintTicketParams& params, unsigned int pageIndex,
                                                      bool blankPage)
{
    const auto& media = params.GetMediaSizeData();
    rasterfilter::PageConfiguration configuration;
    configuration.SetPageIndex(pageIndex);
    configuration.SetBlankPage(blankPage);
    configuration.SetDuplexMode(ConvertDuplexMode(params.GetDuplexData().GetOptionId()));
    rasterfilter::PaperInfo paper;
    paper.width = media.GetWidth() / 100;
    paper.height = media.GetHeight() / 100;
    paper.orientation = ConvertPageOrientation(params.GetOrientationData().GetOptionId());
    paper.feed = ConvertFeedDirection(params.GetInputBinData().GetFeedDirection());
    paper.sizeUnit = 2;
    configuration.SetPaperInfo(&paper);
    configuration.SetMediaSizeId(media.GetOptionId());
    return configuration;
}

// Reads rows [first, first + rows) of the page into the buffer and paints
// the part of the page's frame that lies in them.
void ReadBand(IWICBitmap* pBitmap, UINT width, UINT height, UINT first, UINT rows, std::vector<BYTE>& buffer)
{
    const UINT stride = 4 * width;
    std::fill(buffer.begin(), buffer.end(), 0xFF);
    WICRect rect{0, INT(first), INT(width), INT(rows)};
    BASE_THROW_IF_FAILED(pBitmap->CopyPixels(&rect, stride, UINT(buffer.size()), buffer.data()));
    const UINT frame = XpsToRasterFilterCom::kFramePixels;
    const UINT side = std::min(frame, width);
    for (UINT row = 0; row < rows; ++row) {
        BYTE* pRow = buffer.data() + size_t(row) * stride;
        const UINT pageRow = first + row;
        if (pageRow < frame || pageRow + frame >= height) {
            std::memset(pRow, 0xFF, stride);
            continue;
        }
        std::memset(pRow, 0xFF, size_t(side) * 4);
        std::memset(pRow + size_t(width - side) * 4, 0xFF, size_t(side) * 4);
    }
}

// Quotes one argument for the C runtime's command-line rules.
std::wstring QuoteArgument(const std::wstring& argument)
{
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') quoted.append(backslashes * 2 + 1, L'\\');
        else quoted.append(backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// Removes the bitmap a previous page left, so that a program that writes
// nothing is not taken to have written it.
void RemoveStaleBitmap(const std::wstring& bitmapPath)
{
    const std::string path = platform::WideToUtf8(bitmapPath);
    if (unlink(path.c_str()) != 0 && errno != ENOENT)
        BASE_THROW(std::runtime_error, "CreateProcess(XpsToRaster) failed.");
}

// Closes the handles of a started program.
struct ScopedProcess {
    PROCESS_INFORMATION& process;
    ~ScopedProcess()
    {
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
};

constexpr DWORD kLivenessPollMilliseconds = 50;

bool Cancelled(IXpsRasterizerNotificationCallback* pLiveness)
{
    return pLiveness && pLiveness->Continue() == HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED);
}

// Waits for the program to end; false when the job was cancelled first.
bool WaitUnlessCancelled(HANDLE process, IXpsRasterizerNotificationCallback* pLiveness)
{
    for (;;) {
        if (Cancelled(pLiveness)) return false;
        DWORD waited = WaitForSingleObject(process, pLiveness ? kLivenessPollMilliseconds : INFINITE);
        if (waited == WAIT_OBJECT_0) return true;
        if (waited != WAIT_TIMEOUT) BASE_THROW(std::runtime_error, "XpsToRaster failed.");
    }
}

// Asks the program to end, and kills it when it has not within the grace time.
void StopCancelledProgram(HANDLE process)
{
    platform::RequestProcessExit(process);
    if (WaitForSingleObject(process, kXpsToRasterCancelGraceMilliseconds) == WAIT_OBJECT_0) return;
    TerminateProcess(process, UINT(HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED)));
    WaitForSingleObject(process, INFINITE);
}

}  // namespace

XpsToRasterFilterCom::XpsToRasterFilterCom(rasterfilter::IRasterFilter* pNext,
                                           IXpsRasterizerNotificationCallback* pLiveness)
    : m_pNext(pNext), m_liveness(pLiveness)
{
}

bool XpsToRasterFilterCom::StartDocument()
{
    return m_pNext->StartDocument();
}

bool XpsToRasterFilterCom::EndPage()
{
    return m_pNext->EndPage();
}

bool XpsToRasterFilterCom::EndDocument()
{
    return m_pNext->EndDocument();
}

bool XpsToRasterFilterCom::StartPageAndWriteRasterBlock(IWICBitmap* pBitmap, const PrintTicketParams& params,
                                                        unsigned int pageIndex, bool blankPage)
{
    if (!pBitmap) BASE_THROW(std::invalid_argument, "pBitmap is null.");
    UINT width = 0, height = 0;
    BASE_THROW_IF_FAILED(pBitmap->GetSize(&width, &height));
    if (width == 0 || height == 0 || width > kBandBufferBytes / 4)
        BASE_THROW(std::runtime_error, "The bitmap's size cannot be printed.");
    rasterfilter::PageConfiguration configuration = MakePageConfiguration(params, pageIndex, blankPage);
    const std::uint32_t stride = 4 * width;
    base::imaging::RasterInformation information(width, height, stride, 32, base::imaging::ImageTypeBgra,
                                                 base::imaging::CompressNone, stride * height);
    if (!m_pNext->StartPage(&information, &configuration)) return false;

    const UINT rowsPerBand = (kBandBufferBytes / 4) / width;
    const auto& resolution = params.GetResolutionData();
    const double dpi = double(std::max(resolution.GetResolutionX(), resolution.GetResolutionY()));
    std::vector<BYTE> buffer(kBandBufferBytes);
    for (UINT first = 0; first < height; first += rowsPerBand) {
        const UINT rows = std::min(rowsPerBand, height - first);
        pBitmap->SetResolution(dpi, dpi);
        ReadBand(pBitmap, width, height, first, rows, buffer);
        base::imaging::RasterImage image(width, rows, stride, 32, base::imaging::ImageTypeBgra,
                                         base::imaging::CompressNone, buffer.data(), rows * stride);
        if (!m_pNext->WriteRasterBlock(&image)) return false;
    }
    return true;
}

std::wstring BuildXpsToRasterCommandLine(const std::wstring& executable, const std::wstring& spoolPath,
                                         unsigned int pageIndex, const std::wstring& bitmapPath,
                                         unsigned int resolution)
{
    // The program's own name is read up to the next quote, without escapes.
    if (executable.empty() || executable.find(L'"') != std::wstring::npos) return std::wstring();
    return L"\"" + executable + L"\" /save " + QuoteArgument(spoolPath) + L" " + std::to_wstring(pageIndex) + L" " +
           QuoteArgument(bitmapPath) + L" " + std::to_wstring(resolution);
}

void RunXpsToRaster(const std::wstring& executable, const std::wstring& spoolPath, unsigned int pageIndex,
                    const std::wstring& bitmapPath, IXpsRasterizerNotificationCallback* pLiveness)
{
    std::wstring commandLine = BuildXpsToRasterCommandLine(executable, spoolPath, pageIndex, bitmapPath, kResolution);
    if (commandLine.empty()) BASE_THROW(std::runtime_error, "CreateProcess(XpsToRaster) failed.");
    RemoveStaleBitmap(bitmapPath);
    CComBSTR line(commandLine.c_str());
    if (!line.m_str) throw CAtlException(E_OUTOFMEMORY);
    STARTUPINFOW startup;
    std::memset(&startup, 0, sizeof(startup));
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process;
    std::memset(&process, 0, sizeof(process));
    if (!CreateProcessW(executable.c_str(), line.m_str, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        BASE_THROW(std::runtime_error, "CreateProcess(XpsToRaster) failed.");
    ScopedProcess running{process};
    if (!WaitUnlessCancelled(process.hProcess, pLiveness)) {
        StopCancelledProgram(process.hProcess);
        RemoveStaleBitmap(bitmapPath);
        BASE_THROW_HR(HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED));
    }
    DWORD exitCode = DWORD(-1);
    if (!GetExitCodeProcess(process.hProcess, &exitCode) || int32_t(exitCode) < 0)
        BASE_THROW(std::runtime_error, "XpsToRaster failed.");
}

}  // namespace inkforge
