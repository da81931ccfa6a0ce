#pragma once

#include "base/imaging/alla/Alla5ch.h"
#include "base/imaging/alla/Jako.h"
#include "inkforge/rasterfilter/ILineSource.h"
#include "inkforge/rasterfilter/PageConfiguration.h"
#include "inkforge/rasterfilter/RasterDecorator.h"
#include "inkforge/rasterfilter/RasterInformation.h"
#include "inkforge/rasterfilter/ReusableBuffer.h"
#include "inkforge/rasterfilter/SwapStreams.h"

#include <memory>
#include <vector>

namespace inkforge {
namespace rasterfilter {

// The Alla5ch compression stage: codes the whole page into five code streams
// in temporary files, re-codes a colour page over the size budget with Jako,
// and then passes the page on as the 48-byte header and the five streams.
class Alla5chRasterFilter : public RasterDecorator {
public:
    // The most Fallback calls for one page.
    static constexpr int MaxFallbackCalls = 11;

    Alla5chRasterFilter(std::uint32_t dataSizeThreshold, IRasterFilter* pNext);
    ~Alla5chRasterFilter() override = default;

    bool StartPage(base::imaging::IRasterInformation* pInformation,
                   IPageConfiguration* pPageConfiguration) override;
    bool WriteRasterBlock(base::imaging::IRasterImage* pImage) override;
    bool EndPage() override;

    // The encoder's width in pixels for a page width.
    virtual std::uint32_t GetAlignedLineBytes(std::uint32_t width) const;
    // Puts the line marker at the start of the encoder's line; its size.
    virtual std::uint32_t WriteLineMarker(base::imaging::Alla5ch& alla5ch) const;
    virtual std::int32_t GetCompressKind() const;

protected:
    // One re-coding round of the page.
    virtual int Fallback(base::imaging::alla::Jako5ch& jako, std::istream* const* inStreams,
                         std::ostream* const* outStreams);

    std::int32_t m_imageType;

private:
    // Re-codes a colour page until it fits; the page's stream sizes.
    void FitColorPage(std::uint64_t streamSizes[SwapStreams::StreamCount]);
    void ReadFileSizes(std::uint64_t streamSizes[SwapStreams::StreamCount]) const;
    void EncodeLine(const base::imaging::IRasterImage& image, const ILineSource* pSource, std::uint32_t line);
    struct SourceLine {
        const ILineSource* pSource;
        std::uint32_t line;
    };
    static void WriteSourceLine(std::uint8_t* pOut, std::uint32_t sizeData, void* user);
    void SendPage(const std::uint64_t streamSizes[SwapStreams::StreamCount]);
    void SendStreams(const std::uint64_t streamSizes[SwapStreams::StreamCount],
                     const base::imaging::RasterInformation& page);
    static void CheckImageType(std::int32_t imageType);

    std::uint32_t m_dataSizeThreshold;
    std::uint32_t m_blockSize;
    std::shared_ptr<base::imaging::Alla5ch> m_pAlla5ch;
    std::shared_ptr<PageConfiguration> m_pPageConfiguration;
    SwapStreams m_swapStreams;
    ReusableBuffer m_sendBuffer;           // the chunks of the page passed on
    std::vector<std::uint8_t> m_lineRest;  // zeros that fill a line up to the encoder's
};

}  // namespace rasterfilter
}  // namespace inkforge
