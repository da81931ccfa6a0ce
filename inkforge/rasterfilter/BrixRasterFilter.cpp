#include "inkforge/rasterfilter/BrixRasterFilter.h"

#include "base/exception/ErrorText.h"
#include "inkforge/rasterfilter/BrixStreamWriter.h"
#include "inkforge/rasterfilter/PaperCodeMap.h"
#include "inkforge/rasterfilter/RasterImageTypes.h"

#include <algorithm>
#include <stdexcept>

namespace inkforge {
namespace rasterfilter {

namespace {

// Tags and attribute types of the Brix stream.
const std::uint8_t TagJobStart = 0x41;
const std::uint8_t TagJobEnd = 0x42;
const std::uint8_t TagPageStart = 0x43;
const std::uint8_t TagPageEnd = 0x44;
const std::uint8_t Tag51 = 0x51;
const std::uint8_t Tag52 = 0x52;
const std::uint8_t TagDataEnd = 0x53;
const std::uint8_t TypeUInt8 = 0xA1;
const std::uint8_t TypeUInt16 = 0xA2;
const std::uint8_t TypeUInt32 = 0xA4;
const std::uint8_t TypeUInt16Pair = 0xC2;
const std::uint8_t TypeInt16Pair = 0xC3;
const std::uint8_t TypeUInt32Pair = 0xC4;
const std::uint8_t TypeDataLength = 0xB1;

const std::int32_t MaxTrayCode = 6;
const std::int32_t MaxSizeUnit = 3;

std::uint8_t TrayOfCode(std::int32_t trayCode)
{
    if (trayCode == 0) return 1;
    if (trayCode == 1) return 0;
    return std::uint8_t(trayCode);
}

std::uint8_t DuplexSide(std::int32_t duplexMode, std::uint32_t pageNumber)
{
    switch (duplexMode) {
    case 0: return 0;
    case 1:
    case 2: return pageNumber % 2 == 1 ? 1 : 2;
    default: BASE_THROW(std::invalid_argument, "invalid duplex mode.");
    }
}

bool IsAlla5ch(std::int32_t compressKind)
{
    return compressKind == base::imaging::CompressAlla5ch || compressKind == base::imaging::CompressAlla5chMarked;
}

std::uint8_t CompressionCode(std::int32_t compressKind)
{
    if (compressKind == base::imaging::CompressJbig) return 5;
    return IsAlla5ch(compressKind) ? 1 : 0;
}

std::uint8_t ImageTypeCode(std::int32_t imageType)
{
    switch (imageType) {
    case base::imaging::ImageTypeK: return 0x01;
    case base::imaging::ImageTypeKPlanes: return 0x09;
    case base::imaging::ImageTypeCmykPlanes: return 0x8B;
    default: BASE_THROW(std::invalid_argument, "invalid image type. brix supports white, trgb, sk and skcmy.");
    }
}

}  // namespace

BrixRasterFilter::BrixRasterFilter(std::ostream& output, const IBrixConfiguration& configuration)
    : m_output(output), m_configuration(configuration), m_remaining(0)
{
}

bool BrixRasterFilter::StartDocument()
{
    try {
        WriteJobRecord();
    } catch (const std::overflow_error&) {
        return false;
    }
    return true;
}

bool BrixRasterFilter::StartPage(base::imaging::IRasterInformation* pInformation,
                                 IPageConfiguration* pPageConfiguration)
{
    if (!pInformation) BASE_THROW(std::invalid_argument, "pInformation is null.");
    if (!pPageConfiguration) BASE_THROW(std::invalid_argument, "pPageConfiguration is null.");
    m_remaining = pInformation->GetDataSize();
    try {
        return WritePageRecord(*pInformation, *pPageConfiguration);
    } catch (const std::overflow_error&) {
        return false;
    }
}

bool BrixRasterFilter::WriteRasterBlock(base::imaging::IRasterImage* pImage)
{
    if (!pImage) BASE_THROW(std::invalid_argument, "pImage is null.");
    if (!pImage->GetData()) BASE_THROW(std::invalid_argument, "pData equal null.");
    std::uint32_t size = pImage->GetDataSize();
    if (size == 0) BASE_THROW(std::invalid_argument, "size is less than 0.");
    if (m_remaining == 0) throw std::logic_error("invalid sequance call can be occured.");
    // More bytes than the page record announced would run into the next record.
    if (size > m_remaining) throw std::logic_error("raster block exceeds the announced page data size.");
    m_output.write(reinterpret_cast<const char*>(pImage->GetData()), std::streamsize(size));
    m_remaining -= size;
    return !m_output.bad() && !m_output.fail();
}

bool BrixRasterFilter::EndPage()
{
    if (m_remaining != 0) throw std::logic_error("count of calling EncodeLine is lacking");
    try {
        WriteUInt8(TagDataEnd, m_output);
        WriteUInt8(TagPageEnd, m_output);
    } catch (const std::overflow_error&) {
        return false;
    }
    return true;
}

bool BrixRasterFilter::EndDocument()
{
    try {
        WriteUInt8(TagJobEnd, m_output);
    } catch (const std::overflow_error&) {
        return false;
    }
    return true;
}

void BrixRasterFilter::WriteJobRecord()
{
    WriteUInt8(TagJobStart, m_output);
    WriteAttribute8(0x81, std::uint8_t(m_configuration.GetPaperSizeMismatchSetting()));
    WriteUInt8(0x82, m_output);
    WriteUInt8(TypeUInt16, m_output);
    WriteUInt16(std::uint16_t(m_configuration.GetBrixType()), m_output);
    WriteUInt8(0x83, m_output);
    WriteUInt8(TypeUInt16, m_output);
    WriteUInt16(std::uint16_t(m_configuration.GetBrixVersion()), m_output);
}

bool BrixRasterFilter::WritePageRecord(const base::imaging::IRasterInformation& information,
                                       const IPageConfiguration& pageConfiguration)
{
    PaperInfo paper = {};
    pageConfiguration.GetPaperInfo(&paper);
    WriteUInt8(TagPageStart, m_output);
    WriteAttribute8(0x91, paper.feed == 0 ? 1 : 0);
    WriteUInt8(0x92, m_output);
    WriteUInt8(TypeUInt8, m_output);
    std::int32_t trayCode = m_configuration.GetInputBin();
    if (trayCode < 0 || trayCode > MaxTrayCode) return false;
    WriteUInt8(TrayOfCode(trayCode), m_output);
    WriteAttribute8(0x93, std::uint8_t(m_configuration.GetAttr93Value()));
    WritePaperAttributes(paper, pageConfiguration.GetMediaSizeId());

    std::uint32_t pageNumber = pageConfiguration.GetPageNumber();
    WriteUInt8(0x98, m_output);
    WriteUInt8(TypeUInt8, m_output);
    WriteUInt8(DuplexSide(pageConfiguration.GetDuplexMode(), pageNumber), m_output);
    WriteUInt8(0x99, m_output);
    WriteUInt8(TypeUInt32, m_output);
    if (pageNumber == 0) BASE_THROW(std::invalid_argument, "invalid page number.");
    WriteUInt32(pageNumber, m_output);
    WriteUInt8(0x9A, m_output);
    WriteUInt8(TypeUInt32Pair, m_output);
    WriteUInt32(information.GetWidth(), m_output);
    WriteUInt32(information.GetHeight(), m_output);
    WriteAttribute8(0x9B, pageConfiguration.IsBlankPage() ? 1 : 0);
    WriteImageAttributes(information);

    WriteUInt8(Tag51, m_output);
    WriteUInt8(Tag52, m_output);
    WriteAttribute8(0xA3, 0x00);
    WriteDataLength(information.GetDataSize());
    return true;
}

void BrixRasterFilter::WritePaperAttributes(const PaperInfo& paper, std::int32_t mediaSizeId)
{
    std::uint8_t paperCode = PaperCodeMap::Instance().FindPaperCode(mediaSizeId);
    WriteAttribute8(0x94, paperCode);
    bool custom = paperCode == PaperCodeMap::NoPaperCode;
    WriteUInt8(0x95, m_output);
    WriteUInt8(TypeUInt16Pair, m_output);
    WriteUInt16(custom ? std::uint16_t(std::min(paper.width, paper.height)) : 0, m_output);
    WriteUInt16(custom ? std::uint16_t(std::max(paper.width, paper.height)) : 0, m_output);
    WriteUInt8(0x96, m_output);
    WriteUInt8(TypeUInt8, m_output);
    if (paper.sizeUnit < 0 || paper.sizeUnit > MaxSizeUnit) BASE_THROW(std::invalid_argument, "invalid mediasize unit.");
    WriteUInt8(std::uint8_t(paper.sizeUnit), m_output);
    Attr97Values values = m_configuration.GetAttr97Values();
    WriteUInt8(0x97, m_output);
    WriteUInt8(TypeInt16Pair, m_output);
    WriteUInt16(std::uint16_t(values.first), m_output);
    WriteUInt16(std::uint16_t(values.second), m_output);
}

void BrixRasterFilter::WriteImageAttributes(const base::imaging::IRasterInformation& information)
{
    std::int32_t imageType = information.GetImageType();
    std::int32_t compressKind = information.GetCompressKind();
    WriteAttribute8(0x9C, CompressionCode(compressKind));
    WriteUInt8(0x9D, m_output);
    WriteUInt8(TypeUInt8, m_output);
    WriteUInt8(ImageTypeCode(imageType), m_output);
    WriteAttribute8(0x9E, 0x02);
    bool planes = imageType == base::imaging::ImageTypeKPlanes || imageType == base::imaging::ImageTypeCmykPlanes;
    WriteAttribute8(0x9F, IsAlla5ch(compressKind) && planes ? 5 : 1);
    WriteAttribute8(0xA0, imageType == base::imaging::ImageTypeK ? 1 : 8);
    WriteAttribute8(0xA1, std::uint8_t(m_configuration.GetAttrA1Value()));
    std::uint32_t stride = information.GetStride();
    WriteUInt8(0xA2, m_output);
    WriteUInt8(TypeUInt32Pair, m_output);
    WriteUInt32(imageType == base::imaging::ImageTypeCmykPlanes ? stride / 4 : stride, m_output);
    WriteUInt32(information.GetHeight(), m_output);
}

void BrixRasterFilter::WriteDataLength(std::uint32_t length)
{
    WriteUInt8(0xA4, m_output);
    WriteUInt8(TypeDataLength, m_output);
    if (length < 256) {
        WriteUInt8(TypeUInt8, m_output);
        WriteUInt8(std::uint8_t(length), m_output);
    } else if (length < 32767) {
        WriteUInt8(TypeUInt16, m_output);
        WriteUInt16(std::uint16_t(length), m_output);
    } else {
        WriteUInt8(TypeUInt32, m_output);
        WriteUInt32(length, m_output);
    }
}

void BrixRasterFilter::WriteAttribute8(std::uint8_t id, std::uint8_t value)
{
    WriteUInt8(id, m_output);
    WriteUInt8(TypeUInt8, m_output);
    WriteUInt8(value, m_output);
}

}  // namespace rasterfilter
}  // namespace inkforge
