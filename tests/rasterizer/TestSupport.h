// Fixtures for the rasterizer tests: private temporary folders, small XPS
// packages made here, the host's part model over them, an independent render
// with mutool, and a raster link that keeps what reaches it.
#pragma once

#include "inkforge/rasterfilter/IRasterFilter.h"
#include "inkforge/rasterfilter/PageConfiguration.h"

#include <atlbase.h>
#include <filterpipeline.h>
#include <xpsrassvc.h>

#include <exception>
#include <map>
#include <string>
#include <vector>

namespace rastertest {

// A private folder (0700) removed with everything in it at the end.
class TempDir {
public:
    explicit TempDir(const std::string& leaf = "");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
    std::string m_root;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// A 4 x 4 RGB PNG: a checker of red and yellow squares of 2 x 2 pixels.
std::string CheckerPng();

// A one-document package; parts maps part names ("/Documents/1/Pages/1.fpage")
// to their bytes; pages are the page names in order; pageResources the
// resources each page requires; contentTypes overrides by part name.
struct PackageSpec {
    std::map<std::string, std::string> parts;
    std::vector<std::string> pages;
    std::map<std::string, std::vector<std::string>> pageResources;
    std::map<std::string, std::string> contentTypes;
};
std::string BuildPackage(const PackageSpec& spec);

// An A4 page (793.7 x 1122.5) with filled and stroked paths and an image brush.
PackageSpec A4TestPage();
// A small page (96 x 144: one by one and a half inches) with the same kinds of content.
PackageSpec SmallTestPage();

// The fixed pages of a package, read by the host's package reader.
std::vector<CComPtr<IFixedPage>> LoadPages(const std::string& packageBytes);

// Runs a program with an argument vector; its exit code, -1 when it did not run.
int RunProgram(const std::vector<std::string>& arguments);

// An 8-bit RGB image read from a binary PPM file.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};
RgbImage ReadPpm(const std::string& path);
// mutool draw of page 1, aliased, scaled to width x height pixels, as a PPM.
RgbImage RenderWithMutool(const std::string& xpsPath, int width, int height, const TempDir& dir);

// Keeps the page description, configuration and the blocks as one page image.
class CaptureFilter : public inkforge::rasterfilter::IRasterFilter {
public:
    bool StartDocument() override { return ++m_documents > 0; }
    bool StartPage(base::imaging::IRasterInformation* pInformation,
                   inkforge::rasterfilter::IPageConfiguration* pConfiguration) override;
    bool WriteRasterBlock(base::imaging::IRasterImage* pImage) override;
    bool EndPage() override { return ++m_pagesEnded > 0; }
    bool EndDocument() override { return true; }

    // WriteRasterBlock answers false from this block on (0-based).
    void FailAtBlock(int index) { m_failAt = index; }

    struct Block {
        uint32_t width, height, stride, dataSize;
        int32_t imageType, compressKind;
        uint16_t bitsPerPixel;
    };
    uint32_t width = 0, height = 0, stride = 0, dataSize = 0;
    int32_t imageType = -1;
    inkforge::rasterfilter::PageConfiguration configuration;
    std::vector<Block> blocks;
    std::vector<unsigned char> page;  // 4 x width bytes a row
    int m_documents = 0;
    int m_pagesEnded = 0;

    const unsigned char* Pixel(uint32_t x, uint32_t y) const { return page.data() + (size_t(y) * width + x) * 4; }

private:
    int m_failAt = -1;
    uint32_t m_rows = 0;
};

// Answers S_OK for the first n calls, then the cancelled result.
class CountingLiveness : public IXpsRasterizerNotificationCallback {
public:
    explicit CountingLiveness(int allowed) : m_allowed(allowed) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_references; }  // lives on the stack
    HRESULT STDMETHODCALLTYPE Continue() override
    {
        ++m_calls;
        return m_calls <= m_allowed ? S_OK : HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED);
    }
    int Calls() const { return m_calls; }

private:
    int m_allowed;
    int m_calls = 0;
    ULONG m_references = 1;
};

// A property bag holding named values, for the service head.
class PropertyBag : public IPrintPipelinePropertyBag {
public:
    ~PropertyBag();
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE AddProperty(const wchar_t* name, const VARIANT* value) override;
    HRESULT STDMETHODCALLTYPE GetProperty(const wchar_t* name, VARIANT* value) override;
    BOOL STDMETHODCALLTYPE DeleteProperty(const wchar_t* name) override;

private:
    std::map<std::wstring, VARIANT> m_values;
};

// An exception's text without the "file(line) : " prefix and final newline.
std::string MessageOf(const std::exception& error);

// COM for the calling thread for the length of a test.
class ComScope {
public:
    ComScope();
    ~ComScope();
};

}  // namespace rastertest
