/*
 * Encodes a raster line by line into several output streams through alla::CoreEnc. The codec is
 * given callbacks: the input one reads whatever m_source describes, and the output one writes to
 * the stream registered for it. A line comes from the object's own buffer, filled by SetLineData,
 * or from caller memory or a writer function that EncodeFrom puts in m_source for one call.
 * Exactly height lines must be encoded, then Finish called once, before GetEncodedSize gives a
 * result.
 */
#include "base/imaging/alla/Alla5ch.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "base/exception/ErrorText.h"
#include "base/exception/NotSupportedException.h"
#include "base/imaging/alla/CoreEnc.h"

namespace base {
namespace imaging {

namespace {

constexpr int kColorImageType = 1;
constexpr int kMonoImageType = 2;
constexpr int kMaxImageType = 4;
constexpr char kFillerByte = 0x41;

void CheckImageType(int imageType)
{
    if (imageType < 0 || imageType > kMaxImageType) throw std::invalid_argument("Invalid type is specified.");
}

}  // namespace

// Accepts every type from 0 to 4, more than the constructor does, and throws for others.
bool IsColorImageType(int imageType)
{
    CheckImageType(imageType);
    return imageType == 0 || imageType == 1 || imageType == 4;
}

std::uint16_t ChannelCountOfImageType(int imageType)
{
    return IsColorImageType(imageType) ? 4 : 1;
}

// The user pointer must refer to at least count readable bytes; CopySourceLineCallback ensures
// this by limiting the count first.
int CopyLineCallback(void* buffer, int count, void* user)
{
    if (count > 0) std::memcpy(buffer, user, static_cast<std::size_t>(count));
    return count;
}

namespace {

// user: the Alla5ch::LineSource to copy, zeros after it.
template <typename Source>
int CopySourceLineCallback(void* buffer, int count, void* user)
{
    // Must come before the casts to size_t, which would turn a negative count into a huge length.
    if (count <= 0) return count;
    const Source& source = *static_cast<const Source*>(user);
    // A short source is padded: 300 source bytes for a request of 400 give 300 copied bytes and
    // 100 zeros.
    const std::size_t copied = std::min(source.bytes, static_cast<std::size_t>(count));
    if (source.write)
        source.write(static_cast<std::uint8_t*>(buffer), std::uint32_t(copied), source.user);
    else
        CopyLineCallback(buffer, int(copied), const_cast<unsigned char*>(source.data));
    std::memset(static_cast<unsigned char*>(buffer) + copied, 0, static_cast<std::size_t>(count) - copied);
    return count;
}

}  // namespace

int WriteStreamCallback(void* buffer, int count, void* user)
{
    if (count > 0) static_cast<std::ostream*>(user)->write(static_cast<const char*>(buffer), count);
    return count;
}

Alla5ch::Alla5ch(int imageType, std::uint32_t width, std::uint32_t height, std::ostream* const* outStreams)
    : m_width(width), m_height(height)
{
    // Types outside 0 to 4 already throw std::invalid_argument here, so the next check only turns
    // away 0, 3 and 4. The product is 64-bit so that the limit below tests the true stride.
    const std::uint64_t stride = static_cast<std::uint64_t>(width) * ChannelCountOfImageType(imageType);
    if (imageType != kColorImageType && imageType != kMonoImageType)
        throw base::exception::NotSupportedException("The imageType you specified is not supported.");
    if (outStreams == nullptr) BASE_THROW(std::invalid_argument, "outStream is null.");
    if (width == 0) BASE_THROW(std::invalid_argument, "width is 0.");
    if (height == 0) BASE_THROW(std::invalid_argument, "height is 0.");
    // The codec counts in signed 32-bit sizes.
    if (stride > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        BASE_THROW(std::invalid_argument, "width is too large.");
    if (height > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        BASE_THROW(std::invalid_argument, "height is too large.");
    m_stride = static_cast<std::uint32_t>(stride);

    const bool isColor = IsColorImageType(imageType);
    m_planeKind = isColor ? 4 : 3;
    for (int i = 0; i < kStreamCount; ++i) {
        if (outStreams[i] == nullptr) BASE_THROW(std::invalid_argument, "one of content in outStream array is null.");
        m_pOutStreams[i] = outStreams[i];
        // A stream may already hold data, so sizes are later measured from this position. The
        // streams are borrowed and must stay alive at least until Finish returns.
        m_startPositions[i] = outStreams[i]->tellp();
    }
    // The encoder is constructed from m_info, so all parameters have to be set before that.
    SetParameters(isColor);
    m_pEncoder.reset(new alla::CoreEnc(m_info));
    ThrowIfCodecFailed();
}

// Defined here, where CoreEnc.h is included, because deleting the encoder needs its complete type.
Alla5ch::~Alla5ch() = default;

void Alla5ch::SetParameters(bool isColor)
{
    m_info.set_tables(1, 1, 5);
    m_info.set_separate_streams();
    m_info.set_ihdr_value(195);
    m_info.set_tag(0, 0);
    // Zeroed, so that bytes no SetLineData touched never carry heap contents.
    m_pLine.reset(new unsigned char[m_stride]());
    m_source = LineSource{m_pLine.get(), m_stride};
    const std::int32_t channels = isColor ? 4 : 1;
    m_info.set_image(static_cast<std::int32_t>(m_width), static_cast<std::int32_t>(m_height), 8 * channels);
    void* inUsers[kStreamCount];
    void* outUsers[kStreamCount];
    for (int i = 0; i < kStreamCount; ++i) {
        // Every input gets the address of the member, not a copy of its contents, so assigning
        // m_source redirects them all. The object must therefore stay at one address while the
        // encoder exists.
        inUsers[i] = &m_source;
        outUsers[i] = m_pOutStreams[i];
    }
    m_info.set_callbacks(CopySourceLineCallback<LineSource>, inUsers, WriteStreamCallback, outUsers);
    m_info.set_initial(isColor ? 255 : 0);
    const std::int32_t referers[alla::Info::kReferers] = {1, 129, 128, 130, isColor ? 131 : 8};
    m_info.set_referers(referers);
    m_info.set_differ(0);
}

void Alla5ch::ThrowIfCodecFailed() const
{
    if (m_pEncoder->ok()) return;
    const char* message = m_pEncoder->error_state().message();
    BASE_THROW(std::runtime_error, message != nullptr ? message : "alla encoder failed.");
}

// Fills part of the own line buffer, so a line may be assembled in pieces. EncodeLine does not
// clear the buffer; bytes not set again keep their values from the previous line.
void Alla5ch::SetLineData(std::uint32_t offset, const void* pData, std::uint32_t sizeData)
{
    if (pData == nullptr) BASE_THROW(std::invalid_argument, "pData is null.");
    if (sizeData == 0) BASE_THROW(std::invalid_argument, "sizeData is 0.");
    // Written so that offset + sizeData cannot wrap around.
    if (offset > m_stride || sizeData > m_stride - offset)
        BASE_THROW(std::invalid_argument, "you specified a size that surpass stride.");
    std::memcpy(m_pLine.get() + offset, pData, sizeData);
}

void Alla5ch::EncodeLine()
{
    if (!m_pEncoder) throw std::logic_error("Constructor is not called.");
    m_pEncoder->encode_line(alla::kLineOrdinary);
    ThrowIfCodecFailed();
    // Counted only after the codec reported success, since Finish compares this number with the
    // height.
    ++m_lineCount;
}

// Reads the caller's memory directly and leaves the own buffer untouched. A line shorter than the
// stride is completed with zeros by the input callback.
void Alla5ch::EncodeLine(const void* pLine, std::uint32_t sizeData)
{
    if (pLine == nullptr) BASE_THROW(std::invalid_argument, "pLine is null.");
    if (sizeData == 0) BASE_THROW(std::invalid_argument, "sizeData is 0.");
    if (sizeData > m_stride) BASE_THROW(std::invalid_argument, "you specified a size that surpass stride.");
    EncodeFrom(LineSource{static_cast<const unsigned char*>(pLine), sizeData});
}

// Lets the caller produce the bytes straight into the codec's buffer, without an intermediate
// line. The writer may be asked for fewer than sizeData bytes if the codec requests less.
void Alla5ch::EncodeLine(LineWriter write, void* user, std::uint32_t sizeData)
{
    if (write == nullptr) BASE_THROW(std::invalid_argument, "write is null.");
    if (sizeData == 0) BASE_THROW(std::invalid_argument, "sizeData is 0.");
    if (sizeData > m_stride) BASE_THROW(std::invalid_argument, "you specified a size that surpass stride.");
    EncodeFrom(LineSource{nullptr, sizeData, write, user});
}

void Alla5ch::EncodeFrom(const LineSource& source)
{
    const LineSource own = m_source;
    m_source = source;
    try {
        EncodeLine();
    } catch (...) {
        // Without restoring on this path too, m_source would keep pointing at caller memory that
        // may be gone by the next EncodeLine.
        m_source = own;
        throw;
    }
    m_source = own;
}

void Alla5ch::Finish()
{
    if (!m_pEncoder) throw std::logic_error("Constructor is not called.");
    // Too many lines are refused as well as too few.
    if (m_lineCount != m_height) throw std::logic_error("count of calling EncodeLine is lacking");
    if (m_totalSize != 0) throw std::logic_error("You might call this function twice.");
    m_pEncoder->terminate(alla::kMarkerEoi, false);
    ThrowIfCodecFailed();

    const bool isColor = m_planeKind == 4;
    // Runs after terminate so that its output is taken into account. A stream that received
    // nothing gets one filler byte: streams from 1 up for colour, only stream 2 for mono. Stream 0
    // is not padded.
    for (int i = 1; i < kStreamCount; ++i) {
        if (!isColor && i != 2) continue;
        if (m_pOutStreams[i]->tellp() == m_startPositions[i]) m_pOutStreams[i]->put(kFillerByte);
    }
    // Filler bytes count too: a stream that started at 100 and now stands at 350 adds 250, and a
    // padded one adds 1.
    std::int64_t total = 0;
    for (int i = 0; i < kStreamCount; ++i)
        total += static_cast<std::int64_t>(m_pOutStreams[i]->tellp() - m_startPositions[i]);
    m_totalSize = total;
}

std::int64_t Alla5ch::GetEncodedSize() const
{
    // A total of 0 means Finish has not completed, because it stores the sum as its last step.
    if (m_totalSize == 0 || m_lineCount != m_height) throw std::logic_error("count of calling EncodeLine is lacking");
    return m_totalSize;
}

}  // namespace imaging
}  // namespace base
