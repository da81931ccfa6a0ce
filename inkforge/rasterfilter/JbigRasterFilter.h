#pragma once

#include "base/imaging/jbz/LibJbz.h"
#include "inkforge/rasterfilter/ILineSource.h"
#include "inkforge/rasterfilter/PageConfiguration.h"
#include "inkforge/rasterfilter/RasterDecorator.h"
#include "inkforge/rasterfilter/ReusableBuffer.h"

#include <fstream>
#include <memory>
#include <string>

namespace inkforge {
namespace rasterfilter {

// The JBIG compression stage: screens a mono page to one bit per pixel, codes
// it as JBIG1 into a temporary file of the page, and passes the file's bytes
// on after the last line. The file is removed when the page has been sent.
class JbigRasterFilter : public RasterDecorator {
public:
    // The largest block passed on.
    static constexpr std::uint32_t ChunkSize = 0x300000;

    explicit JbigRasterFilter(IRasterFilter* pNext);
    ~JbigRasterFilter() override;

    bool StartPage(base::imaging::IRasterInformation* pInformation,
                   IPageConfiguration* pPageConfiguration) override;
    bool WriteRasterBlock(base::imaging::IRasterImage* pImage) override;
    bool EndPage() override;

    virtual std::uint32_t GetAlignedLineBytes(std::uint32_t width) const;
    virtual std::int32_t GetCompressKind() const;

    // The page's temporary file; empty between pages.
    const std::wstring& GetTemporaryFileName() const { return m_temporaryFileName; }

private:
    struct SourceLine {
        const ILineSource* pSource;
        std::uint32_t line;
    };
    static void CheckImageType(std::int32_t imageType);
    static void WriteSourceLine(std::uint8_t* pBits, std::size_t count, const std::uint8_t* thresholds, void* user);
    void SendPage(std::uint64_t size);
    void RemovePageFile();

    std::int32_t m_imageType;
    std::shared_ptr<base::imaging::LibJbz> m_pLibJbz;
    std::shared_ptr<PageConfiguration> m_pPageConfiguration;
    std::wstring m_temporaryFileName;
    std::ofstream m_outStream;
    ReusableBuffer m_sendBuffer;  // the chunks of the page passed on
};

}  // namespace rasterfilter
}  // namespace inkforge
