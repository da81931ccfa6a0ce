#pragma once

#include "inkforge/PrintTicketParams.h"
#include "inkforge/rasterfilter/IRasterFilter.h"

#include <atlbase.h>
#include <wincodec.h>
#include <xpsrassvc.h>

#include <string>

namespace inkforge {

// The head of a raster chain on the external rasterizer: reads the bitmap
// the program wrote band by band into one buffer, paints a white frame of
// 94 pixels into it and passes the bands on as BGRA raster blocks.
class XpsToRasterFilterCom {
public:
    static constexpr unsigned int kBandBufferBytes = 0x2000000;
    static constexpr unsigned int kFramePixels = 94;

    // The liveness object is kept but not consulted while a bitmap is read.
    XpsToRasterFilterCom(rasterfilter::IRasterFilter* pNext, IXpsRasterizerNotificationCallback* pLiveness);
    virtual ~XpsToRasterFilterCom() = default;
    XpsToRasterFilterCom(const XpsToRasterFilterCom&) = delete;
    XpsToRasterFilterCom& operator=(const XpsToRasterFilterCom&) = delete;

    virtual bool StartDocument();
    virtual bool StartPageAndWriteRasterBlock(IWICBitmap* pBitmap, const PrintTicketParams& params,
                                              unsigned int pageIndex, bool blankPage);
    virtual bool EndPage();
    virtual bool EndDocument();

private:
    rasterfilter::IRasterFilter* m_pNext;
    CComPtr<IXpsRasterizerNotificationCallback> m_liveness;
};

// The external rasterizer's command line: the program, "/save", the spool
// file, the page index, the bitmap file and the resolution, each path
// quoted so that blanks, quotes and backslashes in it stay inside its own
// argument. A program path holding a double quote cannot be quoted: empty.
std::wstring BuildXpsToRasterCommandLine(const std::wstring& executable, const std::wstring& spoolPath,
                                         unsigned int pageIndex, const std::wstring& bitmapPath,
                                         unsigned int resolution);

// How long a cancelled program may take to end after it was asked to, before
// it is killed.
constexpr DWORD kXpsToRasterCancelGraceMilliseconds = 3000;

// Runs the external rasterizer for one page and waits for it; a stale bitmap
// is removed first. Not started: std::runtime_error "CreateProcess(XpsToRaster)
// failed."; a negative exit code: std::runtime_error "XpsToRaster failed.".
// While it runs, pLiveness (when given) is asked whether the job goes on; a
// cancelled job asks the program to end, kills it after the grace time, and
// throws HresultError with HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED).
void RunXpsToRaster(const std::wstring& executable, const std::wstring& spoolPath, unsigned int pageIndex,
                    const std::wstring& bitmapPath, IXpsRasterizerNotificationCallback* pLiveness = nullptr);

}  // namespace inkforge
