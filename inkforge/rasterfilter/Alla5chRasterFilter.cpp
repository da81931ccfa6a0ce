#include "inkforge/rasterfilter/Alla5chRasterFilter.h"

#include "base/exception/ErrorText.h"
#include "base/imaging/alla/Alla5chHeader.h"
#include "inkforge/rasterfilter/RasterImage.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace inkforge {
namespace rasterfilter {

using namespace base::imaging;

namespace {

const std::uint32_t DefaultChunkSize = 65536;
const char* const SizeMismatchText = "jako.GetFallbackedSize() is unmatch to actual size.";

}  // namespace

Alla5chRasterFilter::Alla5chRasterFilter(std::uint32_t dataSizeThreshold, IRasterFilter* pNext)
    : RasterDecorator(pNext), m_imageType(ImageTypeCmyk), m_dataSizeThreshold(dataSizeThreshold), m_blockSize(0)
{
    if (dataSizeThreshold == 0) BASE_THROW(std::invalid_argument, "dataSizeThreshold is 0.");
}

std::uint32_t Alla5chRasterFilter::GetAlignedLineBytes(std::uint32_t width) const
{
    return width;
}

std::uint32_t Alla5chRasterFilter::WriteLineMarker(Alla5ch&) const
{
    return 0;
}

std::int32_t Alla5chRasterFilter::GetCompressKind() const
{
    return CompressAlla5ch;
}

int Alla5chRasterFilter::Fallback(alla::Jako5ch& jako, std::istream* const* inStreams,
                                  std::ostream* const* outStreams)
{
    return jako.Fallback(inStreams, outStreams);
}

void Alla5chRasterFilter::CheckImageType(std::int32_t imageType)
{
    if (imageType != ImageTypeCmyk && imageType != ImageTypeK)
        BASE_THROW(std::invalid_argument, "Invalid ImageType is specified.");
}

bool Alla5chRasterFilter::StartPage(IRasterInformation* pInformation, IPageConfiguration* pPageConfiguration)
{
    if (m_pAlla5ch) throw std::logic_error("m_pAlla5ch should be released and nulled in EndPage.");
    if (!pInformation) BASE_THROW(std::invalid_argument, "pInformation is null.");
    if (!pPageConfiguration) BASE_THROW(std::invalid_argument, "pPageConfiguration is null.");
    CheckImageType(pInformation->GetImageType());
    m_blockSize = 0;
    m_imageType = pInformation->GetImageType();
    m_pAlla5ch = std::make_shared<Alla5ch>(m_imageType, GetAlignedLineBytes(pInformation->GetWidth()),
                                           pInformation->GetHeight(), m_swapStreams.GetOutStreams());
    m_pPageConfiguration = std::make_shared<PageConfiguration>(*pPageConfiguration);
    return true;
}

bool Alla5chRasterFilter::WriteRasterBlock(IRasterImage* pImage)
{
    if (!m_pAlla5ch) throw std::logic_error("m_pAlla5ch should be initialized in StartPage().");
    if (!pImage) BASE_THROW(std::invalid_argument, "pImage is null.");
    CheckImageType(pImage->GetImageType());
    if (m_blockSize == 0) m_blockSize = pImage->GetDataSize();
    if (pImage->GetImageType() != m_imageType)
        throw std::logic_error("ImageType is conflicting with StartPage recieved thing.");
    const std::uint32_t height = pImage->GetHeight(), stride = pImage->GetStride();
    // A block that makes its lines as they are read is not asked for its data
    // unless a line needs a marker before it.
    const ILineSource* pSource = dynamic_cast<const ILineSource*>(pImage);
    if (height != 0 && ((!pSource && !pImage->GetData()) || std::uint64_t(height) * stride > pImage->GetDataSize()))
        BASE_THROW(std::invalid_argument, "the block's data size is below its lines.");
    for (std::uint32_t line = 0; line < height; ++line) EncodeLine(*pImage, pSource, line);
    return true;
}

void Alla5chRasterFilter::WriteSourceLine(std::uint8_t* pOut, std::uint32_t, void* user)
{
    const SourceLine& line = *static_cast<const SourceLine*>(user);
    line.pSource->WriteLine(line.line, pOut);
}

void Alla5chRasterFilter::EncodeLine(const IRasterImage& image, const ILineSource* pSource, std::uint32_t line)
{
    const std::uint32_t stride = image.GetStride();
    const std::uint32_t marker = WriteLineMarker(*m_pAlla5ch);
    if (marker == 0 && pSource) {
        // Straight into the encoder's line.
        SourceLine source{pSource, line};
        m_pAlla5ch->EncodeLine(WriteSourceLine, &source, stride);
        return;
    }
    const std::uint8_t* pLine = image.GetData() + std::size_t(line) * stride;
    if (marker == 0) {
        m_pAlla5ch->EncodeLine(pLine, stride);
        return;
    }
    m_pAlla5ch->SetLineData(marker, pLine, stride);
    const std::uint64_t used = std::uint64_t(marker) + stride;
    if (used < m_pAlla5ch->GetStride()) {
        const std::size_t rest = std::size_t(m_pAlla5ch->GetStride() - used);
        if (m_lineRest.size() < rest) m_lineRest.resize(rest, 0);
        m_pAlla5ch->SetLineData(std::uint32_t(used), m_lineRest.data(), std::uint32_t(rest));
    }
    m_pAlla5ch->EncodeLine();
}

bool Alla5chRasterFilter::EndPage()
{
    if (!m_pAlla5ch) throw std::logic_error("m_pAlla5ch should be initialized in StartPage().");
    if (!m_pPageConfiguration) throw std::logic_error("m_pPageConfiguration should be initialized in StartPage().");
    m_pAlla5ch->Finish();
    for (int i = 0; i < SwapStreams::StreamCount; ++i)
        if (!m_swapStreams.GetOutStreams()[i]->flush())
            throw std::runtime_error("a code stream could not be written.");
    m_swapStreams.Swap();
    m_swapStreams.Reopen();
    std::uint64_t streamSizes[SwapStreams::StreamCount] = {};
    if (IsColorImageType(m_imageType)) FitColorPage(streamSizes);
    else ReadFileSizes(streamSizes);
    SendPage(streamSizes);
    m_pAlla5ch.reset();
    m_pPageConfiguration.reset();
    return m_pNext->EndPage();
}

void Alla5chRasterFilter::ReadFileSizes(std::uint64_t streamSizes[SwapStreams::StreamCount]) const
{
    for (int i = 0; i < SwapStreams::StreamCount; ++i) streamSizes[i] = m_swapStreams.GetReadFileSize(i);
}

void Alla5chRasterFilter::FitColorPage(std::uint64_t streamSizes[SwapStreams::StreamCount])
{
    alla::Jako5ch jako(ImageTypeCmykPlanes, m_pAlla5ch->GetWidth(), m_pAlla5ch->GetHeight(),
                       std::uint64_t(m_pAlla5ch->GetEncodedSize()), std::uint64_t(m_dataSizeThreshold),
                       GetCompressKind());
    int result = Fallback(jako, m_swapStreams.GetInStreams(), m_swapStreams.GetOutStreams());
    for (int calls = 1; result == 2; ++calls) {
        m_swapStreams.Swap();
        m_swapStreams.Reopen();
        if (calls >= MaxFallbackCalls) throw std::runtime_error("Jako library fall into infinite loop.");
        result = Fallback(jako, m_swapStreams.GetInStreams(), m_swapStreams.GetOutStreams());
    }
    if (result == 1) {
        m_swapStreams.Reopen();
        ReadFileSizes(streamSizes);
        return;
    }
    if (result != 0) throw std::runtime_error("Fallback fail.");
    m_swapStreams.Swap();
    m_swapStreams.Reopen();
    // A longer trial pass may have left bytes beyond the page in the files:
    // the page is exactly what the last pass wrote.
    for (int i = 0; i < SwapStreams::StreamCount; ++i) streamSizes[i] = jako.GetFallbackedStreamSize(i);
}

void Alla5chRasterFilter::SendPage(const std::uint64_t streamSizes[SwapStreams::StreamCount])
{
    std::uint64_t pageSize = 0;
    for (int i = 0; i < SwapStreams::StreamCount; ++i) pageSize += streamSizes[i];
    if (pageSize + Alla5chHeader::kSize > UINT32_MAX) throw std::runtime_error("the page is too large to be sent.");
    const bool isColor = IsColorImageType(m_imageType);
    Alla5chHeader header(isColor, std::uint32_t(streamSizes[0]), std::uint32_t(isColor ? streamSizes[1] : streamSizes[2]),
                         std::uint32_t(isColor ? streamSizes[2] : 0), std::uint32_t(isColor ? streamSizes[3] : 0));
    std::ostringstream headerBytes;
    header.Write(headerBytes);
    const std::string headerText = headerBytes.str();

    RasterInformation page(m_pAlla5ch->GetWidth(), m_pAlla5ch->GetHeight(), m_pAlla5ch->GetStride(), 8,
                                 m_pAlla5ch->GetPlaneKind(), GetCompressKind(),
                                 std::uint32_t(pageSize + Alla5chHeader::kSize));
    m_pNext->StartPage(&page, m_pPageConfiguration.get());
    RasterImage block(page.GetWidth(), 0, page.GetStride(), 8, page.GetImageType(), page.GetCompressKind(),
                      reinterpret_cast<const std::uint8_t*>(headerText.data()), std::uint32_t(headerText.size()));
    m_pNext->WriteRasterBlock(&block);
    SendStreams(streamSizes, page);
}

void Alla5chRasterFilter::SendStreams(const std::uint64_t streamSizes[SwapStreams::StreamCount],
                                      const RasterInformation& page)
{
    const std::uint32_t chunkSize = m_blockSize != 0 ? m_blockSize : DefaultChunkSize;
    std::uint8_t* buffer = m_sendBuffer.Get(chunkSize);
    RasterImage block;
    // The streams one after the other, each for exactly its page bytes.
    int stream = 0;
    std::uint64_t left = streamSizes[0];
    for (std::uint64_t remaining = page.GetDataSize() - Alla5chHeader::kSize; remaining > 0;) {
        const std::uint32_t chunk = std::uint32_t(std::min<std::uint64_t>(remaining, chunkSize));
        std::uint32_t filled = 0;
        while (filled < chunk) {
            while (left == 0) left = streamSizes[++stream];
            const std::uint32_t part = std::uint32_t(std::min<std::uint64_t>(left, chunk - filled));
            std::istream& in = *m_swapStreams.GetInStreams()[stream];
            in.read(reinterpret_cast<char*>(buffer + filled), part);
            if (std::uint32_t(in.gcount()) != part) throw std::logic_error(SizeMismatchText);
            filled += part;
            left -= part;
        }
        block.Set(page.GetWidth(), 0, page.GetStride(), 8, page.GetImageType(), page.GetCompressKind(),
                  buffer, chunk);
        m_pNext->WriteRasterBlock(&block);
        remaining -= chunk;
    }
}

}  // namespace rasterfilter
}  // namespace inkforge
