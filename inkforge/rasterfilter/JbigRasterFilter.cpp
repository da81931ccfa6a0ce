/*
 * Compresses a page of K lines into a temporary file and sends the result on once its size is
 * known. StartPage opens the file and an encoder that writes to it, WriteRasterBlock feeds the
 * encoder line by line, and EndPage finishes the encoding and replays the file to the next link.
 * So the next link sees nothing of a page, not even its StartPage, before this link's EndPage. A
 * set m_pLibJbz marks an open page: StartPage demands it null, the other two calls demand it set.
 */
#include "inkforge/rasterfilter/JbigRasterFilter.h"

#include "base/exception/ErrorText.h"
#include "base/logging/Log.h"
#include "inkforge/rasterfilter/RasterImage.h"
#include "inkforge/rasterfilter/TemporaryFile.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace inkforge {
namespace rasterfilter {

using namespace base::imaging;

JbigRasterFilter::JbigRasterFilter(IRasterFilter* pNext) : RasterDecorator(pNext), m_imageType(ImageTypeK) {}

JbigRasterFilter::~JbigRasterFilter()
{
    // A page that ended in an exception still has its file.
    RemovePageFile();
}

std::uint32_t JbigRasterFilter::GetAlignedLineBytes(std::uint32_t width) const
{
    return width;
}

std::int32_t JbigRasterFilter::GetCompressKind() const
{
    return CompressJbig;
}

void JbigRasterFilter::CheckImageType(std::int32_t imageType)
{
    if (imageType != ImageTypeK) BASE_THROW(std::invalid_argument, "Invalid ImageType is specified.");
}

bool JbigRasterFilter::StartPage(IRasterInformation* pInformation, IPageConfiguration* pPageConfiguration)
{
    if (m_pLibJbz) throw std::logic_error("m_pLibJbz should be released and nulled in EndPage.");
    if (!pInformation) BASE_THROW(std::invalid_argument, "pInformation is null.");
    if (!pPageConfiguration) BASE_THROW(std::invalid_argument, "pPageConfiguration is null.");
    CheckImageType(pInformation->GetImageType());
    m_imageType = ImageTypeK;
    // After a completed page there is nothing left to remove; a StartPage that failed between
    // naming the file and making the encoder leaves one.
    RemovePageFile();
    m_temporaryFileName = CreateTemporaryFile();
    m_outStream.open(std::filesystem::path(m_temporaryFileName), std::ios::out | std::ios::binary | std::ios::trunc);
    if (!m_outStream) throw std::runtime_error("the page file could not be opened.");
    // The encoder gets a pointer to m_outStream, so the stream has to be open by now and stay open
    // until Finish.
    m_pLibJbz = std::make_shared<LibJbz>(m_imageType, GetAlignedLineBytes(pInformation->GetWidth()),
                                         pInformation->GetHeight(), &m_outStream);
    // The argument is borrowed for this call, but SendPage needs the settings at the end of the
    // page, hence the copy.
    m_pPageConfiguration = std::make_shared<PageConfiguration>(*pPageConfiguration);
    return true;
}

bool JbigRasterFilter::WriteRasterBlock(IRasterImage* pImage)
{
    if (!m_pLibJbz) throw std::logic_error("m_pLibJbz should be initialized in StartPage().");
    if (!pImage) BASE_THROW(std::invalid_argument, "pImage is null.");
    CheckImageType(pImage->GetImageType());
    if (pImage->GetImageType() != m_imageType)
        throw std::logic_error("ImageType is conflicting with StartPage recieved thing.");
    const std::uint32_t height = pImage->GetHeight(), stride = pImage->GetStride();
    // A block that makes its lines as they are read is never asked for its
    // data: each line is converted and screened straight into the encoder's
    // bit line.
    const ILineSource* pSource = dynamic_cast<const ILineSource*>(pImage);
    if (height != 0 && ((!pSource && !pImage->GetData()) || std::uint64_t(height) * stride > pImage->GetDataSize()))
        BASE_THROW(std::invalid_argument, "the block's data size is below its lines.");
    if (pSource) {
        if (stride > m_pLibJbz->GetStride()) BASE_THROW(std::invalid_argument, "you specified a size that surpass stride.");
        for (std::uint32_t line = 0; line < height; ++line) {
            // The pair travels through the encoder's untyped user argument and is cast back in
            // WriteSourceLine.
            SourceLine source{pSource, line};
            m_pLibJbz->EncodeScreenedLine(WriteSourceLine, &source);
        }
        return true;
    }
    // Each line is screened straight from the block, white after it up to
    // the encoder's width.
    for (std::uint32_t line = 0; line < height; ++line)
        m_pLibJbz->EncodeLine(pImage->GetData() + std::size_t(line) * stride, stride);
    return true;
}

void JbigRasterFilter::WriteSourceLine(std::uint8_t* pBits, std::size_t count, const std::uint8_t* thresholds,
                                       void* user)
{
    const SourceLine& line = *static_cast<const SourceLine*>(user);
    line.pSource->WriteScreenedLine(line.line, thresholds, pBits, count);
}

bool JbigRasterFilter::EndPage()
{
    if (!m_pLibJbz) throw std::logic_error("m_pJbz should be initialized in StartPage().");
    if (!m_pPageConfiguration) throw std::logic_error("m_pPageConfiguration should be initialized in StartPage().");
    // The order matters: the encoding is finished before its size is read, and the file is flushed
    // and closed before SendPage opens it again by name. The encoder and the page configuration
    // are released after SendPage, which still takes the dimensions from the one and passes on the
    // other.
    m_pLibJbz->Finish();
    const std::int64_t size = m_pLibJbz->GetResultSize();
    if (!m_outStream.flush()) throw std::runtime_error("the page file could not be written.");
    m_outStream.close();
    SendPage(std::uint64_t(size));
    RemovePageFile();
    m_pLibJbz.reset();
    m_pPageConfiguration.reset();
    return m_pNext->EndPage();
}

void JbigRasterFilter::SendPage(std::uint64_t size)
{
    // The page description holds its data size in 32 bits.
    if (size > UINT32_MAX) throw std::runtime_error("the page is too large to be sent.");
    const std::uint32_t width = m_pLibJbz->GetWidth();
    const std::uint32_t stride = std::uint32_t(m_pLibJbz->GetStride());
    RasterInformation page(width, m_pLibJbz->GetHeight(), stride, 1, ImageTypeK, GetCompressKind(),
                           std::uint32_t(size));
    m_pNext->StartPage(&page, m_pPageConfiguration.get());
    std::ifstream in(std::filesystem::path(m_temporaryFileName), std::ios::in | std::ios::binary);
    std::uint8_t* buffer = m_sendBuffer.Get(std::size_t(std::min<std::uint64_t>(size, ChunkSize)));
    RasterImage block;
    for (std::uint64_t remaining = size; remaining > 0;) {
        // A result of two and a half chunks goes on as two full blocks and one half; a size of 0
        // sends no block.
        const std::uint32_t chunk = std::uint32_t(std::min<std::uint64_t>(remaining, ChunkSize));
        in.read(reinterpret_cast<char*>(buffer), chunk);
        if (std::uint32_t(in.gcount()) != chunk)
            throw std::logic_error("m_pLibJbz->GetResultSize is unmatch to actual size.");
        // Height 0 marks the block as compressed data, which has no countable lines.
        block.Set(width, 0, stride, 1, ImageTypeK, GetCompressKind(), buffer, chunk);
        m_pNext->WriteRasterBlock(&block);
        remaining -= chunk;
    }
}

void JbigRasterFilter::RemovePageFile()
{
    // Closed before the removal, since Windows can refuse to delete an open file; clear then drops
    // error bits left by a failed page.
    if (m_outStream.is_open()) m_outStream.close();
    m_outStream.clear();
    if (m_temporaryFileName.empty()) return;
    if (!RemoveTemporaryFile(m_temporaryFileName))
        base::logging::Log::Write(3, "a temporary file could not be removed: %ls\n", m_temporaryFileName.c_str());
    // The name is forgotten even when the removal failed, so the failure is logged once and a
    // repeated call does nothing.
    m_temporaryFileName.clear();
}

}  // namespace rasterfilter
}  // namespace inkforge
