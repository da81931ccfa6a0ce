#include "inkforge/rasterfilter/DlutRasterFilter.h"

#include "base/exception/ErrorText.h"
#include "base/exception/NotSupportedException.h"
#include "base/imaging/CST/CST.h"
#include "base/imaging/alla/Alla5ch.h"
#include "inkforge/rasterfilter/DluttedRasterImage.h"
#include "inkforge/rasterfilter/RasterImage.h"
#include "inkforge/rasterfilter/ReusableBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

namespace inkforge {
namespace rasterfilter {

using namespace base::imaging;

namespace {

const std::uint16_t InputChannels = 4;

// A line of interleaved channels starting at pLine.
cst::CstLine MakeLine(std::uint8_t* pLine, std::uint16_t channelCount, std::uint32_t width,
                      std::vector<std::uint8_t*>& channels)
{
    channels.resize(channelCount);
    for (std::uint16_t c = 0; c < channelCount; ++c) channels[c] = pLine + c;
    return cst::CstLine{channelCount, std::int16_t(channelCount), std::int32_t(width), channels.data()};
}

}  // namespace

DlutRasterFilter::DlutRasterFilter(IRasterFilter* pNext, cst::DlutParameterBridge* pDlutParameterBridge,
                                   const cst::ICstConfiguration* pCstConfiguration)
    : RasterDecorator(pNext), m_pDlutParameterBridge(pDlutParameterBridge), m_pCstConfiguration(pCstConfiguration)
{
}

bool DlutRasterFilter::CheckImageType(std::int32_t imageType)
{
    if (imageType == ImageTypeBgra) return true;
    if (imageType >= ImageTypeCmyk && imageType <= ImageTypeCmykPlanes) return false;
    BASE_THROW(std::invalid_argument, "invalid image type is specified.");
}

void DlutRasterFilter::RequireSupported(std::int32_t imageType)
{
    if (!CheckImageType(imageType))
        throw base::exception::NotSupportedException("the image type you specified is not support in this filter.");
}

void DlutRasterFilter::CheckBlockLayout(const IRasterImage& image)
{
    const std::uint64_t lineBytes = std::uint64_t(image.GetWidth()) * InputChannels;
    if (image.GetHeight() == 0) return;
    if (!image.GetData()) BASE_THROW(std::invalid_argument, "the block has no data.");
    if (image.GetStride() < lineBytes) BASE_THROW(std::invalid_argument, "the block's stride is below its width.");
    const std::uint64_t needed = std::uint64_t(image.GetHeight() - 1) * image.GetStride() + lineBytes;
    if (needed > image.GetDataSize()) BASE_THROW(std::invalid_argument, "the block's data size is below its lines.");
}

boost::shared_array<std::uint8_t> DlutRasterFilter::OutputBuffer(std::size_t dataSize, std::size_t lineBytes)
{
    if (dataSize > m_outputCapacity) {
        m_pOutput.reset();
        m_pOutput = AllocateSystemBlock(dataSize);
        m_outputCapacity = dataSize;
        m_outputDirtyEnd = 0;
    }
    // Lines are overwritten; only what earlier blocks left beyond them is cleared.
    const std::size_t clean = std::min(lineBytes, m_outputCapacity);
    if (m_outputDirtyEnd > clean) std::memset(m_pOutput.get() + clean, 0, m_outputDirtyEnd - clean);
    m_outputDirtyEnd = clean;
    return m_pOutput;
}

bool DlutRasterFilter::StartPage(IRasterInformation* pInformation, IPageConfiguration* pPageConfiguration)
{
    if (!pInformation) BASE_THROW(std::invalid_argument, "pInformation is null.");
    RequireSupported(pInformation->GetImageType());
    DluttedRasterInformation converted(m_pCstConfiguration->GetOutputType(), *pInformation);
    return m_pNext->StartPage(&converted, pPageConfiguration);
}

bool DlutRasterFilter::WriteRasterBlock(IRasterImage* pImage)
{
    if (!pImage) BASE_THROW(std::invalid_argument, "pImage is null.");
    const std::int32_t outputType = m_pCstConfiguration->GetOutputType();
    RequireSupported(pImage->GetImageType());
    CheckBlockLayout(*pImage);
    cst::Cst engine(m_pDlutParameterBridge, m_pCstConfiguration);
    const std::uint16_t outputChannels = ChannelCountOfImageType(outputType);
    const std::uint32_t outStride = DluttedRasterInformation(outputType, *pImage).GetStride();
    const std::uint32_t height = pImage->GetHeight(), inStride = pImage->GetStride();
    // The block goes on in pieces of a few lines, each converted just before
    // the next stage reads it, while its lines are still in the cache.
    const std::uint64_t lineTraffic = std::max<std::uint64_t>(1, std::uint64_t(inStride) + outStride);
    const std::uint32_t pieceRows =
        std::uint32_t(std::min<std::uint64_t>(height, std::max<std::uint64_t>(1, PieceBytes / lineTraffic)));
    std::uint32_t line = 0;
    do {
        const std::uint32_t rows = std::min(pieceRows, height - line);
        const std::uint8_t* pIn = pImage->GetData() ? pImage->GetData() + std::size_t(line) * inStride : nullptr;
        // The piece as a block of the rasterizer: the last one's data size
        // is what remains of the block's.
        const std::uint64_t before = std::uint64_t(line) * inStride;
        const std::uint32_t inSize = line + rows >= height ? std::uint32_t(pImage->GetDataSize() - before)
                                                           : std::uint32_t(std::uint64_t(rows) * inStride);
        const RasterImage piece(pImage->GetWidth(), rows, inStride, pImage->GetBitsPerPixel(), pImage->GetImageType(),
                                pImage->GetCompressKind(), pIn, inSize);
        if (!ConvertPiece(engine, piece, outputType, outputChannels)) return false;
        line += rows;
    } while (line < height);
    return true;
}

bool DlutRasterFilter::ConvertPiece(cst::Cst& engine, const IRasterImage& piece, std::int32_t outputType,
                                    std::uint16_t outputChannels)
{
    const DluttedRasterInformation layout(outputType, piece);
    const std::size_t lineBytes = std::size_t(piece.GetWidth()) * outputChannels;
    const std::size_t padding = layout.GetStride() - lineBytes;
    const std::size_t linesBytes = std::size_t(layout.GetStride()) * piece.GetHeight();
    DluttedRasterImage converted(outputType, piece,
                                 OutputBuffer(std::max<std::size_t>(piece.GetDataSize(), linesBytes), linesBytes));
    std::vector<std::uint8_t*> inChannels, outChannels;
    std::uint8_t* pIn = const_cast<std::uint8_t*>(piece.GetData());
    std::uint8_t* pOut = converted.GetMutableData();
    for (std::uint32_t line = 0; line < piece.GetHeight(); ++line) {
        cst::CstLine in = MakeLine(pIn, InputChannels, piece.GetWidth(), inChannels);
        cst::CstLine out = MakeLine(pOut, outputChannels, converted.GetWidth(), outChannels);
        engine.Convert(&in, &out);
        if (padding) std::memset(pOut + lineBytes, 0, padding);
        pIn += piece.GetStride();
        pOut += converted.GetStride();
    }
    return m_pNext->WriteRasterBlock(&converted);
}

}  // namespace rasterfilter
}  // namespace inkforge
