/*
 * Serialises a job as tagged little-endian records. Public operations that write work through
 * m_out, whose TeeBuffer feeds the output's buffer and an optional page store, while Begin and
 * Finish carry failures between the two streams. StartPage announces the data size in m_remaining,
 * WriteRasterBlock counts it down and EndPage requires zero, so blocks must add up exactly. Kept
 * records can be written again under another page number, patched at fixed offsets that depend on
 * the order WritePageRecord uses.
 */
#include "inkforge/rasterfilter/BrixRasterFilter.h"

#include "base/exception/ErrorText.h"
#include "inkforge/rasterfilter/BrixStreamWriter.h"
#include "inkforge/rasterfilter/BrixTags.h"
#include "inkforge/rasterfilter/PaperCodeMap.h"
#include "inkforge/rasterfilter/RasterImageTypes.h"

#include <algorithm>
#include <stdexcept>

namespace inkforge {
namespace rasterfilter {

namespace {

const std::int32_t MaxTrayCode = 6;
const std::int32_t MaxSizeUnit = 3;

// Swaps codes 0 and 1 and leaves the others unchanged. The caller checks the range first, so the
// narrowing cast loses nothing.
std::uint8_t TrayOfCode(std::int32_t trayCode)
{
    if (trayCode == 0) return 1;
    if (trayCode == 1) return 0;
    return std::uint8_t(trayCode);
}

// Both two-sided modes give the same sides: page 3 is side 1 and page 4 is side 2. Single-sided
// pages give 0, which PatchPageNumber relies on to tell them apart.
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

// Where a page record holds its duplex side and its page number.
const size_t SideAt = 30;
// Counted from the page start tag: the attributes 0x91 to 0x97 fill bytes 1 to 27, 0x98 has its
// tag, type and value at 28 to 30, and 0x99 has its tag and type at 31 and 32. Adding, widening or
// moving an attribute before 0x99 in WritePageRecord shifts these offsets.
const size_t PageNumberAt = 33;

// Gives a kept page record a new page number, and a two-sided one the side
// of that number; false when the bytes are not a page record's start.
bool PatchPageNumber(char* record, size_t size, std::uint32_t pageNumber)
{
    const auto byte = [&](size_t at) { return std::uint8_t(record[at]); };
    // Checking the tag and type in front of both values catches a shifted layout before a byte is
    // changed. The piece must hold at least 37 bytes, the end of the page number.
    if (size < PageNumberAt + 4 || byte(0) != TagPageStart || byte(SideAt - 2) != 0x98 ||
        byte(SideAt - 1) != TypeUInt8 || byte(PageNumberAt - 2) != 0x99 || byte(PageNumberAt - 1) != TypeUInt32)
        return false;
    // The record keeps the side but not the duplex mode; mode 1 can stand for either two-sided
    // mode because DuplexSide treats them alike. A record kept as page 3, side 1, becomes side 2
    // when written as page 8.
    if (byte(SideAt) != 0) record[SideAt] = char(DuplexSide(1, pageNumber));
    for (size_t i = 0; i < 4; ++i) record[PageNumberAt + i] = char((pageNumber >> (8 * i)) & 0xFF);
    return true;
}

}  // namespace

// The target buffer is fetched once, here, so a later change of the output's rdbuf is not
// followed.
BrixRasterFilter::BrixRasterFilter(std::ostream& output, const IBrixConfiguration& configuration)
    : m_output(output), m_tee(output.rdbuf()), m_out(&m_tee), m_configuration(configuration), m_remaining(0)
{
}

// The buffer has no put area, so single characters arrive here and take the same path as blocks,
// reaching both target and store. An eof argument carries no character and counts as success.
BrixRasterFilter::TeeBuffer::int_type BrixRasterFilter::TeeBuffer::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

// The store gets just the bytes the target accepted, so it never holds more than was sent. If 7 of
// 10 bytes are taken, 7 are stored, and the short count makes the ostream's write fail.
std::streamsize BrixRasterFilter::TeeBuffer::xsputn(const char* data, std::streamsize size)
{
    const std::streamsize written = m_pTarget->sputn(data, size);
    if (m_pStore && written > 0) m_pStore->Append(data, size_t(written));
    return written;
}

// m_out has its own state, so a failure on the caller's stream must be copied in. Nothing here
// clears m_out, so once it has failed later writes fail too.
bool BrixRasterFilter::Begin()
{
    if (!m_output.good()) m_out.setstate(std::ios::badbit);
    return m_out.good();
}

bool BrixRasterFilter::Finish(bool result)
{
    if (!m_out.good()) m_output.setstate(std::ios::badbit);
    return result;
}

// BeginRecord is called in StartPage alone, so a store must be set before the page it is to keep.
void BrixRasterFilter::RecordPagesTo(PageRecordStore* pStore)
{
    m_tee.SetStore(pStore);
}

bool WriteRecordedPage(std::ostream& output, const PageRecordStore& store, size_t index, std::uint32_t pageNumber)
{
    if (pageNumber == 0) BASE_THROW(std::invalid_argument, "invalid page number.");
    bool first = true;
    // The number and side lie in the first piece the store delivers, so that piece alone is
    // patched; the rest goes out unchanged. Returning false reports a foreign record or a failed
    // write.
    const bool read = store.ReadRecord(index, [&](char* data, size_t size) {
        if (first && !PatchPageNumber(data, size, pageNumber)) return false;
        first = false;
        output.write(data, std::streamsize(size));
        return output.good();
    });
    return read && output.good();
}

bool BrixRasterFilter::WriteRecordedPage(const PageRecordStore& store, size_t index, std::uint32_t pageNumber)
{
    if (pageNumber == 0) BASE_THROW(std::invalid_argument, "invalid page number.");
    if (!Begin()) return Finish(false);
    // The store is detached during the replay so that the page is not recorded a second time, then
    // put back for the pages that follow.
    PageRecordStore* recording = m_tee.GetStore();
    m_tee.SetStore(nullptr);
    const bool written = rasterfilter::WriteRecordedPage(m_out, store, index, pageNumber);
    m_tee.SetStore(recording);
    return Finish(written);
}

bool BrixRasterFilter::StartDocument()
{
    // The result can be ignored: on a failed stream the first WriteUInt8 throws, and the catch
    // turns that into false.
    Begin();
    try {
        WriteJobRecord();
    } catch (const std::overflow_error&) {
        return Finish(false);
    }
    return Finish(true);
}

bool BrixRasterFilter::StartPage(base::imaging::IRasterInformation* pInformation,
                                 IPageConfiguration* pPageConfiguration)
{
    if (!pInformation) BASE_THROW(std::invalid_argument, "pInformation is null.");
    if (!pPageConfiguration) BASE_THROW(std::invalid_argument, "pPageConfiguration is null.");
    m_remaining = pInformation->GetDataSize();
    // Set before the first byte goes out, so a page record that fails part-way still counts as
    // open. The store's record is likewise begun before the start tag, which must be its byte 0
    // for patching.
    m_pageOpen = true;
    if (PageRecordStore* pStore = m_tee.GetStore()) pStore->BeginRecord();
    Begin();
    try {
        return Finish(WritePageRecord(*pInformation, *pPageConfiguration));
    } catch (const std::overflow_error&) {
        return Finish(false);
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
    Begin();
    m_out.write(reinterpret_cast<const char*>(pImage->GetData()), std::streamsize(size));
    // With 1000 bytes announced, blocks of 600 and 400 bring this to 0 and let EndPage pass. The
    // count drops even when the write failed; the failure is reported by the return value.
    m_remaining -= size;
    return Finish(!m_out.bad() && !m_out.fail());
}

bool BrixRasterFilter::EndPage()
{
    if (m_remaining != 0) throw std::logic_error("count of calling EncodeLine is lacking");
    Begin();
    try {
        WriteUInt8(TagDataEnd, m_out);
        WriteUInt8(TagPageEnd, m_out);
    } catch (const std::overflow_error&) {
        return Finish(false);
    }
    // Reached once both end tags are out, so a failed write leaves the page open. The store's
    // record is closed last to include the page end, and its failure makes the page answer false
    // although the stream took it.
    m_pageOpen = false;
    PageRecordStore* pStore = m_tee.GetStore();
    return Finish(!pStore || pStore->EndRecord());
}

bool BrixRasterFilter::EndDocument()
{
    Begin();
    try {
        WriteUInt8(TagJobEnd, m_out);
    } catch (const std::overflow_error&) {
        return Finish(false);
    }
    return Finish(true);
}

void BrixRasterFilter::WriteJobRecord()
{
    WriteUInt8(TagJobStart, m_out);
    WriteAttribute8(0x81, std::uint8_t(m_configuration.GetPaperSizeMismatchSetting()));
    WriteUInt8(0x82, m_out);
    WriteUInt8(TypeUInt16, m_out);
    WriteUInt16(std::uint16_t(m_configuration.GetBrixType()), m_out);
    WriteUInt8(0x83, m_out);
    WriteUInt8(TypeUInt16, m_out);
    WriteUInt16(std::uint16_t(m_configuration.GetBrixVersion()), m_out);
}

bool BrixRasterFilter::WritePageRecord(const base::imaging::IRasterInformation& information,
                                       const IPageConfiguration& pageConfiguration)
{
    PaperInfo paper = {};
    pageConfiguration.GetPaperInfo(&paper);
    WriteUInt8(TagPageStart, m_out);
    // The sense is inverted: a feed of 0 is written as 1, and any other feed as 0.
    WriteAttribute8(0x91, paper.feed == 0 ? 1 : 0);
    WriteUInt8(0x92, m_out);
    WriteUInt8(TypeUInt8, m_out);
    std::int32_t trayCode = m_configuration.GetInputBin();
    if (trayCode < 0 || trayCode > MaxTrayCode) return false;
    WriteUInt8(TrayOfCode(trayCode), m_out);
    WriteAttribute8(0x93, std::uint8_t(m_configuration.GetAttr93Value()));
    WritePaperAttributes(paper, pageConfiguration.GetMediaSizeId());

    std::uint32_t pageNumber = pageConfiguration.GetPageNumber();
    WriteUInt8(0x98, m_out);
    WriteUInt8(TypeUInt8, m_out);
    WriteUInt8(DuplexSide(pageConfiguration.GetDuplexMode(), pageNumber), m_out);
    WriteUInt8(0x99, m_out);
    WriteUInt8(TypeUInt32, m_out);
    if (pageNumber == 0) BASE_THROW(std::invalid_argument, "invalid page number.");
    WriteUInt32(pageNumber, m_out);
    WriteUInt8(0x9A, m_out);
    WriteUInt8(TypeUInt32Pair, m_out);
    WriteUInt32(information.GetWidth(), m_out);
    WriteUInt32(information.GetHeight(), m_out);
    WriteAttribute8(0x9B, pageConfiguration.IsBlankPage() ? 1 : 0);
    WriteImageAttributes(information);

    WriteUInt8(Tag51, m_out);
    WriteUInt8(Tag52, m_out);
    WriteAttribute8(0xA3, 0x00);
    // The length must come last, because the raster bytes follow it directly. It is the same
    // GetDataSize value that StartPage puts in m_remaining.
    WriteDataLength(information.GetDataSize());
    return true;
}

void BrixRasterFilter::WritePaperAttributes(const PaperInfo& paper, std::int32_t mediaSizeId)
{
    std::uint8_t paperCode = PaperCodeMap::Instance().FindPaperCode(mediaSizeId);
    WriteAttribute8(0x94, paperCode);
    // Dimensions are written just for a size without a paper code, the shorter edge first: 300 by
    // 200 goes out as 200, 300. A size with a code sends 0, 0.
    bool custom = paperCode == PaperCodeMap::NoPaperCode;
    WriteUInt8(0x95, m_out);
    WriteUInt8(TypeUInt16Pair, m_out);
    WriteUInt16(custom ? std::uint16_t(std::min(paper.width, paper.height)) : 0, m_out);
    WriteUInt16(custom ? std::uint16_t(std::max(paper.width, paper.height)) : 0, m_out);
    WriteUInt8(0x96, m_out);
    WriteUInt8(TypeUInt8, m_out);
    if (paper.sizeUnit < 0 || paper.sizeUnit > MaxSizeUnit) BASE_THROW(std::invalid_argument, "invalid mediasize unit.");
    WriteUInt8(std::uint8_t(paper.sizeUnit), m_out);
    Attr97Values values = m_configuration.GetAttr97Values();
    WriteUInt8(0x97, m_out);
    WriteUInt8(TypeInt16Pair, m_out);
    WriteUInt16(std::uint16_t(values.first), m_out);
    WriteUInt16(std::uint16_t(values.second), m_out);
}

void BrixRasterFilter::WriteImageAttributes(const base::imaging::IRasterInformation& information)
{
    std::int32_t imageType = information.GetImageType();
    std::int32_t compressKind = information.GetCompressKind();
    WriteAttribute8(0x9C, CompressionCode(compressKind));
    WriteUInt8(0x9D, m_out);
    WriteUInt8(TypeUInt8, m_out);
    WriteUInt8(ImageTypeCode(imageType), m_out);
    WriteAttribute8(0x9E, 0x02);
    bool planes = imageType == base::imaging::ImageTypeKPlanes || imageType == base::imaging::ImageTypeCmykPlanes;
    WriteAttribute8(0x9F, IsAlla5ch(compressKind) && planes ? 5 : 1);
    WriteAttribute8(0xA0, imageType == base::imaging::ImageTypeK ? 1 : 8);
    WriteAttribute8(0xA1, std::uint8_t(m_configuration.GetAttrA1Value()));
    std::uint32_t stride = information.GetStride();
    WriteUInt8(0xA2, m_out);
    WriteUInt8(TypeUInt32Pair, m_out);
    // A CMYK stride spans four planes, so the record carries the width of one: 19200 becomes 4800.
    WriteUInt32(imageType == base::imaging::ImageTypeCmykPlanes ? stride / 4 : stride, m_out);
    WriteUInt32(information.GetHeight(), m_out);
}

// The type byte before the value tells a reader its width: 200 takes one byte, 300 two, and 32767
// or more four, even where two would hold it.
void BrixRasterFilter::WriteDataLength(std::uint32_t length)
{
    WriteUInt8(0xA4, m_out);
    WriteUInt8(TypeDataLength, m_out);
    if (length < 256) {
        WriteUInt8(TypeUInt8, m_out);
        WriteUInt8(std::uint8_t(length), m_out);
    } else if (length < 32767) {
        WriteUInt8(TypeUInt16, m_out);
        WriteUInt16(std::uint16_t(length), m_out);
    } else {
        WriteUInt8(TypeUInt32, m_out);
        WriteUInt32(length, m_out);
    }
}

void BrixRasterFilter::WriteAttribute8(std::uint8_t id, std::uint8_t value)
{
    WriteUInt8(id, m_out);
    WriteUInt8(TypeUInt8, m_out);
    WriteUInt8(value, m_out);
}

}  // namespace rasterfilter
}  // namespace inkforge
