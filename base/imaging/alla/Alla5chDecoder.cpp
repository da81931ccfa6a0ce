/*
 * Decodes an Alla5ch page line by line from memory. The constructor checks the page size, cuts the
 * data into five code streams and sets up the codec, which pulls its input through ReadStream and
 * delivers each line through TakeLine. Both callbacks work on members of the decoder object, whose
 * addresses are registered with the codec. DecodeLine has to succeed once per line of the page
 * before Finish may be called. Wrong call order throws std::logic_error, while bad data throws
 * std::runtime_error.
 */
#include "base/imaging/alla/Alla5chDecoder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>

#include "base/imaging/alla/Alla5chHeader.h"
#include "base/imaging/alla/CoreDec.h"

namespace base {
namespace imaging {

namespace {

// Assembles the value byte by byte, so the result does not depend on the byte order of the host:
// 08 01 00 00 gives 0x108, the mono kind. Four bytes must be readable at p.
std::uint32_t Word(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Hands over what is left when fewer than count bytes remain, then 0 on each later call. A
// negative count is treated as 0.
int ReadStream(void* buffer, int count, void* user)
{
    Alla5chDecoder::Stream& stream = *static_cast<Alla5chDecoder::Stream*>(user);
    const std::size_t n = std::min(static_cast<std::size_t>(std::max(count, 0)), stream.size - stream.position);
    if (n > 0) std::memcpy(buffer, stream.data + stream.position, n);
    stream.position += n;
    return static_cast<int>(n);
}

// Accepts only a line of exactly the stride. Otherwise it leaves written false, which DecodeLine
// then reports as damage.
int TakeLine(void* buffer, int count, void* user)
{
    Alla5chDecoder::Line& line = *static_cast<Alla5chDecoder::Line*>(user);
    if (count < 0 || static_cast<std::size_t>(count) != line.bytes.size()) return -1;
    std::memcpy(line.bytes.data(), buffer, line.bytes.size());
    line.written = true;
    return count;
}

}  // namespace

Alla5chDecoder::Alla5chDecoder(bool isColor, std::uint32_t width, std::uint32_t height, const std::uint8_t* pData,
                               std::size_t size)
    : m_isColor(isColor), m_height(height)
{
    const std::uint32_t channels = isColor ? 4 : 1;
    if (width == 0 || height == 0) throw std::runtime_error("the page has no pixels");
    // The codec counts in signed 32-bit sizes.
    if (std::uint64_t(width) * channels > std::uint64_t(std::numeric_limits<std::int32_t>::max()) ||
        height > std::uint32_t(std::numeric_limits<std::int32_t>::max()))
        throw std::runtime_error("the page is too large for the alla codec");
    // Cannot wrap, because the 64-bit check above has limited the product to the signed 32-bit
    // range.
    m_stride = width * channels;
    SplitStreams(pData, size);
    // The size set here is the one TakeLine compares each delivered line with.
    m_line.bytes.assign(m_stride, 0);

    m_info.set_tables(1, 1, 5);
    m_info.set_separate_streams();
    m_info.set_image(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), 8 * std::int32_t(channels));
    m_info.set_initial(isColor ? 255 : 0);
    const std::int32_t referers[alla::Info::kReferers] = {1, 129, 128, 130, isColor ? 131 : 8};
    m_info.set_referers(referers);
    m_info.set_differ(0);
    void* inUsers[kStreamCount];
    void* outUsers[kStreamCount];
    for (int i = 0; i < kStreamCount; ++i) {
        // Each code stream has its own read position, but all five output entries share the one
        // line.
        inUsers[i] = &m_streams[i];
        outUsers[i] = &m_line;
    }
    m_info.set_callbacks(ReadStream, inUsers, TakeLine, outUsers);
    // Registered before the decoder is created, so that a failure during its construction shows in
    // m_error.
    m_info.set_error(&m_error);
    m_pDecoder.reset(new alla::CoreDec(m_info));
    if (!m_error.ok()) Fail("the alla decoder cannot be set up");
}

// Defined here, where CoreDec is a complete type, as the unique_ptr needs for deleting it. The
// decoder is the last member and so is destroyed first, while the streams, line and error state it
// was given still exist.
Alla5chDecoder::~Alla5chDecoder() = default;

// Checks the header and derives the five stream sizes. For a mono page of 100 bytes with size
// fields 20 and 10, listed is 48 + 20 + 10 = 78, so stream 0 has 20 bytes, stream 2 has 10, stream
// 4 has the remaining 22, and streams 1 and 3 are empty.
void Alla5chDecoder::SplitStreams(const std::uint8_t* pData, std::size_t size)
{
    if (pData == nullptr || size < Alla5chHeader::kSize)
        throw std::runtime_error("the page data is shorter than the 48-byte Alla5ch header");
    const std::uint32_t kind = Word(pData + 4);
    if (Word(pData) != Alla5chHeader::kSizeFieldsOffset ||
        (kind != Alla5chHeader::kColorKind && kind != Alla5chHeader::kMonoKind))
        throw std::runtime_error("the page data does not start with an Alla5ch header");
    if ((kind == Alla5chHeader::kColorKind) != m_isColor)
        throw std::runtime_error(m_isColor ? "the page is a colour page but its Alla5ch header is a mono one"
                                           : "the page is a mono page but its Alla5ch header is a colour one");
    // Colour: the header lists streams 0 to 3; mono: streams 0 and 2. The
    // last stream takes what is left.
    std::uint64_t sizes[kStreamCount] = {};
    const std::uint8_t* fields = pData + Alla5chHeader::kSizeFieldsOffset;
    if (m_isColor) {
        for (int i = 0; i < 4; ++i) sizes[i] = Word(fields + 4 * i);
    } else {
        sizes[0] = Word(fields);
        sizes[2] = Word(fields + 4);
    }
    // Summed in 64 bits: four sizes near the 32-bit limit would otherwise wrap and pass the
    // comparison with size.
    std::uint64_t listed = Alla5chHeader::kSize;
    for (std::uint64_t streamSize : sizes) listed += streamSize;
    if (listed > size)
        throw std::runtime_error("the Alla5ch header lists " + std::to_string(listed - Alla5chHeader::kSize) +
                                 " bytes of code streams but the page holds " +
                                 std::to_string(size - Alla5chHeader::kSize));
    sizes[4] = size - listed;
    std::size_t offset = Alla5chHeader::kSize;
    for (int i = 0; i < kStreamCount; ++i) {
        m_streams[i] = Stream{pData + offset, std::size_t(sizes[i]), 0};
        offset += std::size_t(sizes[i]);
    }
}

const std::uint8_t* Alla5chDecoder::DecodeLine()
{
    if (m_lines >= m_height) throw std::logic_error("every line of the page is decoded.");
    // Cleared first, so that a call that returns 0 without delivering a line is noticed instead of
    // passing off the previous line as new.
    m_line.written = false;
    const int result = m_pDecoder->decode_line();
    if (!m_error.ok()) Fail("the code streams end before the last line");
    if (result != 0 || !m_line.written) Fail("the code streams are damaged or cut short");
    // Counted only after success, so Fail can name the line that was being decoded.
    ++m_lines;
    return m_line.bytes.data();
}

void Alla5chDecoder::Finish()
{
    if (m_lines != m_height) throw std::logic_error("count of calling DecodeLine is lacking");
    if (m_pDecoder->terminate() < 0) Fail("the code streams do not end after the last line");
}

void Alla5chDecoder::Fail(const char* what) const
{
    throw std::runtime_error(std::string(what) + " (line " + std::to_string(m_lines + 1) + " of " +
                             std::to_string(m_height) + ")");
}

}  // namespace imaging
}  // namespace base
