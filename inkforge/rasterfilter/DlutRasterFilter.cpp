/*
 * Turns BGRA blocks into CMYK or K blocks for the next link of the chain. StartPage announces the
 * page in its converted layout; WriteRasterBlock then checks each block, builds one colour engine
 * for it and cuts it into pieces of a few lines. A piece converts nothing when it is built: the
 * next link's reads drive it, through GetData into the stage's reused buffer or through WriteLine
 * and WriteScreenedLine into memory of the link's own. Because the pieces share that buffer, the
 * next link must be done with a piece's data before its WriteRasterBlock returns.
 */
#include "inkforge/rasterfilter/DlutRasterFilter.h"

#include "base/exception/ErrorText.h"
#include "base/exception/NotSupportedException.h"
#include "base/imaging/CST/CST.h"
#include "base/imaging/alla/Alla5ch.h"
#include "base/imaging/jbz/DitherScreen.h"
#include "inkforge/rasterfilter/DluttedRasterImage.h"
#include "inkforge/rasterfilter/ILineSource.h"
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
// WriteScreenedLine hands the caller's threshold row to the engine unchanged, so both sides must
// wrap at the same column.
static_assert(cst::CstScreenWidth == DitherScreen::MatrixWidth, "the engine screens with the JBIG stage's matrix rows");

// A line of interleaved channels starting at pLine.
cst::CstLine MakeLine(std::uint8_t* pLine, std::uint16_t channelCount, std::uint32_t width,
                      std::vector<std::uint8_t*>& channels)
{
    // The returned line points into channels, so the vector must outlive it, and input and output
    // need one each. With 4 channels, channel 1 of pixel 2 lies at byte 2 * 4 + 1 = 9.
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
    // Leaving here for an empty block also keeps the height - 1 below from wrapping round.
    if (image.GetHeight() == 0) return;
    if (!image.GetData()) BASE_THROW(std::invalid_argument, "the block has no data.");
    if (image.GetStride() < lineBytes) BASE_THROW(std::invalid_argument, "the block's stride is below its width.");
    // The last line needs its pixels but not its padding: width 100, height 3 and stride 416 need
    // 2 * 416 + 400 = 1232 bytes, not 1248.
    const std::uint64_t needed = std::uint64_t(image.GetHeight() - 1) * image.GetStride() + lineBytes;
    if (needed > image.GetDataSize()) BASE_THROW(std::invalid_argument, "the block's data size is below its lines.");
}

boost::shared_array<std::uint8_t> DlutRasterFilter::OutputBuffer(std::size_t dataSize, std::size_t lineBytes)
{
    if (dataSize > m_outputCapacity) {
        // Giving up the stage's share first means the old buffer need not exist beside the larger
        // one.
        m_pOutput.reset();
        m_pOutput = AllocateSystemBlock(dataSize);
        m_outputCapacity = dataSize;
        m_outputDirtyEnd = 0;
    }
    // Lines are overwritten; only what earlier blocks left beyond them is cleared.
    const std::size_t clean = std::min(lineBytes, m_outputCapacity);
    // If the last piece filled 40000 bytes and this one fills 30000, bytes 30000 to 39999 are
    // cleared and the mark moves to 30000.
    if (m_outputDirtyEnd > clean) std::memset(m_pOutput.get() + clean, 0, m_outputDirtyEnd - clean);
    m_outputDirtyEnd = clean;
    return m_pOutput;
}

bool DlutRasterFilter::StartPage(IRasterInformation* pInformation, IPageConfiguration* pPageConfiguration)
{
    if (!pInformation) BASE_THROW(std::invalid_argument, "pInformation is null.");
    RequireSupported(pInformation->GetImageType());
    // The converted description lives on the stack, so the next link may use it only during this
    // call.
    DluttedRasterInformation converted(m_pCstConfiguration->GetOutputType(), *pInformation);
    return m_pNext->StartPage(&converted, pPageConfiguration);
}

// A piece converted as it is read: each line straight into the next link's
// memory, or every line into the stage's buffer the first time the data is
// asked for.
class DlutRasterFilter::ConvertedPiece : public DluttedRasterImage, public ILineSource {
public:
    // The piece keeps references to the engine and the source piece, so both must outlive it. The
    // sizes come from static functions because the base is built before the members.
    ConvertedPiece(DlutRasterFilter& stage, cst::Cst& engine, std::int32_t outputType, const IRasterImage& piece)
        : DluttedRasterImage(outputType, piece,
                             stage.OutputBuffer(BufferBytes(outputType, piece), LinesBytes(outputType, piece))),
          m_engine(engine), m_piece(piece), m_outputChannels(ChannelCountOfImageType(outputType))
    {
    }

    const std::uint8_t* GetData() const override
    {
        if (!m_converted) {
            std::uint8_t* pOut = const_cast<ConvertedPiece*>(this)->GetMutableData();
            for (std::uint32_t line = 0; line < GetHeight(); ++line)
                WriteLine(line, pOut + std::size_t(line) * GetStride());
            // Set after the loop, so a conversion that throws is started over by the next GetData.
            m_converted = true;
        }
        return DluttedRasterImage::GetData();
    }
    void WriteLine(std::uint32_t line, std::uint8_t* pOut) const override
    {
        std::uint8_t* pIn = const_cast<std::uint8_t*>(m_piece.GetData()) + std::size_t(line) * m_piece.GetStride();
        cst::CstLine in = MakeLine(pIn, InputChannels, GetWidth(), m_inChannels);
        cst::CstLine out = MakeLine(pOut, m_outputChannels, GetWidth(), m_outChannels);
        m_engine.Convert(&in, &out);
        const std::size_t lineBytes = std::size_t(GetWidth()) * m_outputChannels;
        // A CMYK line keeps the input's stride, and zeroing its tail keeps old bytes out of the
        // padding. For K the stride equals the width and nothing is cleared.
        if (GetStride() > lineBytes) std::memset(pOut + lineBytes, 0, GetStride() - lineBytes);
    }
    void WriteScreenedLine(std::uint32_t line, const std::uint8_t* thresholds, std::uint8_t* pBits,
                           std::size_t count) const override
    {
        if (m_outputChannels != 1) throw std::logic_error("only a K block is screened.");
        std::uint8_t* pIn = const_cast<std::uint8_t*>(m_piece.GetData()) + std::size_t(line) * m_piece.GetStride();
        cst::CstLine in = MakeLine(pIn, InputChannels, GetWidth(), m_inChannels);
        m_engine.ConvertScreened(&in, thresholds, count, pBits);
    }

private:
    static std::size_t LinesBytes(std::int32_t outputType, const IRasterImage& piece)
    {
        return std::size_t(DluttedRasterInformation(outputType, piece).GetStride()) * piece.GetHeight();
    }
    // At least the piece's data size, as a converted block's buffer.
    static std::size_t BufferBytes(std::int32_t outputType, const IRasterImage& piece)
    {
        // A CMYK piece can need more than its data size: 3 lines of stride 100 with 96 used bytes
        // may come as 296 bytes, but the converted lines take 300.
        return std::max<std::size_t>(piece.GetDataSize(), LinesBytes(outputType, piece));
    }

    cst::Cst& m_engine;
    const IRasterImage& m_piece;
    const std::uint16_t m_outputChannels;
    mutable bool m_converted = false;
    mutable std::vector<std::uint8_t*> m_inChannels, m_outChannels;
};

bool DlutRasterFilter::WriteRasterBlock(IRasterImage* pImage)
{
    if (!pImage) BASE_THROW(std::invalid_argument, "pImage is null.");
    const std::int32_t outputType = m_pCstConfiguration->GetOutputType();
    RequireSupported(pImage->GetImageType());
    CheckBlockLayout(*pImage);
    cst::Cst engine(m_pDlutParameterBridge, m_pCstConfiguration);
    const std::uint32_t outStride = DluttedRasterInformation(outputType, *pImage).GetStride();
    const std::uint32_t height = pImage->GetHeight(), inStride = pImage->GetStride();
    // The block goes on in pieces of a few lines, each converted just before
    // the next stage reads it, while its lines are still in the cache.
    const std::uint64_t lineTraffic = std::max<std::uint64_t>(1, std::uint64_t(inStride) + outStride);
    // With strides of 19840 in and 4960 out, 262144 / 24800 gives 10 lines a piece. The inner max
    // keeps one line when a single line exceeds PieceBytes; the outer min gives 0 for an empty
    // block.
    const std::uint32_t pieceRows =
        std::uint32_t(std::min<std::uint64_t>(height, std::max<std::uint64_t>(1, PieceBytes / lineTraffic)));
    std::uint32_t line = 0;
    // The body runs once even for height 0, so an empty block still reaches the next link.
    do {
        const std::uint32_t rows = std::min(pieceRows, height - line);
        const std::uint8_t* pIn = pImage->GetData() ? pImage->GetData() + std::size_t(line) * inStride : nullptr;
        // The piece as a block of the rasterizer: the last one's data size
        // is what remains of the block's.
        const std::uint64_t before = std::uint64_t(line) * inStride;
        // A block of 25 lines, stride 1000 and data size 24990, cut into pieces of 10 lines, goes
        // on as 10000, 10000 and 4990 bytes. CheckBlockLayout has ruled out a data size below the
        // start of the last piece.
        const std::uint32_t inSize = line + rows >= height ? std::uint32_t(pImage->GetDataSize() - before)
                                                           : std::uint32_t(std::uint64_t(rows) * inStride);
        const RasterImage piece(pImage->GetWidth(), rows, inStride, pImage->GetBitsPerPixel(), pImage->GetImageType(),
                                pImage->GetCompressKind(), pIn, inSize);
        ConvertedPiece converted(*this, engine, outputType, piece);
        if (!m_pNext->WriteRasterBlock(&converted)) return false;
        line += rows;
    } while (line < height);
    return true;
}

}  // namespace rasterfilter
}  // namespace inkforge
