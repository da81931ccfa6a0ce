/*
 * Turns a page of 8-bit K lines into a JBIG1 stream, one line at a time. The constructor checks
 * its arguments, sets up the encoder and sends the header. Each encode call then gets a screened
 * line into m_pLine and codes it, while the callback puts the coded bytes into the stream and
 * counts them. Finish has to follow once exactly m_height lines are coded, and only after it does
 * GetResultSize return the count.
 */
#include "base/imaging/jbz/LibJbz.h"

#include "base/exception/ErrorText.h"
#include "base/exception/NotSupportedException.h"
#include "base/imaging/alla/Alla5ch.h"

#include <cstring>
#include <stdexcept>

namespace base {
namespace imaging {
namespace {

constexpr std::uint32_t kImageTypeMono = 2;

}  // namespace

LibJbz::LibJbz(std::uint32_t imageType, std::uint32_t width, std::uint32_t height, std::ostream* outStream)
    : m_width(width),
      m_height(height),
      m_stride(std::size_t(width) * ChannelCountOfImageType(int(imageType))),
      m_output{nullptr, 0},
      m_lines(0),
      m_size(0),
      m_resultImageType(kImageTypeMono)
{
    if (imageType != kImageTypeMono)
        throw exception::NotSupportedException("The imageType you specified is not supported.");
    if (outStream == nullptr) BASE_THROW(std::invalid_argument, "outStream is null.");
    if (width == 0) BASE_THROW(std::invalid_argument, "width is 0.");
    if (height == 0) BASE_THROW(std::invalid_argument, "height is 0.");
    // The stream must be set before StartEncoder, which already writes the header through the
    // callback.
    m_output.stream = outStream;
    StartEncoder();
    m_pLine.reset(new std::uint8_t[m_stride]());
}

LibJbz::~LibJbz() = default;

void LibJbz::StartEncoder()
{
    m_pContext.reset(new jbz::jbzContext());
    jbz::jbzContext* context = m_pContext.get();
    // The order matters: the encoder takes size, stripe height and handler only before the header
    // is written, and lines only after the start call.
    Check(jbz::jbzEncodeInit(context, 0, jbz::jbzInterfaceVersion, jbz::jbzInterfaceConstant, jbz::jbzContextSize),
          "jbzEncode Init fail!");
    Check(jbz::jbzSetImageSize(context, m_width, m_height), "jbzSetImageSize fail!");
    // A stripe as tall as the page means that the coder is flushed once, after the last line.
    Check(jbz::jbzSetStripeHeight(context, m_height), "jbzSetStripeHeight fail!");
    Check(jbz::jbzEncodeSetOutputHandler(context, &LibJbz::JbzOutputCallback, &m_output),
          "jbzEncodeSetOutputHandler fail!");
    Check(jbz::jbzEncodeWriteHeader(context), "jbzEncodeWriteHeader fail!");
    Check(jbz::jbzEncodeStart(context), "jbzEncodeStart fail!");
}

// A refused byte means the stream failed: that is reported as such, never
// hidden behind a size that looks right.
void LibJbz::Check(int result, const char* failureText)
{
    if (result == jbz::jbzOk) return;
    if (result == jbz::jbzErrorOutput) BASE_THROW(std::runtime_error, "writing to outStream failed.");
    throw std::logic_error(failureText);
}

void LibJbz::CheckLineData(std::size_t offset, const std::uint8_t* pData, std::size_t sizeData) const
{
    if (pData == nullptr) BASE_THROW(std::invalid_argument, "pData is null.");
    if (sizeData == 0) BASE_THROW(std::invalid_argument, "sizeData is 0.");
    // Subtracting avoids the overflow that offset + sizeData could have: with a stride of 100 and
    // an offset of 40, up to 60 bytes pass.
    if (offset > m_stride || sizeData > m_stride - offset)
        BASE_THROW(std::invalid_argument, "you specified a size that surpass stride.");
}

void LibJbz::SetLineData(std::size_t offset, const std::uint8_t* pData, std::size_t sizeData)
{
    CheckLineData(offset, pData, sizeData);
    std::memcpy(m_pLine.get() + offset, pData, sizeData);
}

void LibJbz::EncodeLine()
{
    // Screening works in place, so afterwards the buffer starts with packed bits instead of K
    // values, and the next line has to be set over its full width.
    m_screen.BinarizeLine(m_lines, m_pLine.get(), m_stride);
    Check(jbz::jbzEncodeLine(m_pContext.get(), m_pLine.get()), "jbzEncodeLine fail!");
    // The encoder ignores lines beyond the height without an error, but they are counted here, so
    // Finish refuses a page with too many.
    ++m_lines;
}

void LibJbz::EncodeLine(const std::uint8_t* pLine, std::size_t sizeData)
{
    CheckLineData(0, pLine, sizeData);
    m_screen.BinarizeLine(m_lines, pLine, sizeData, m_pLine.get(), m_stride);
    Check(jbz::jbzEncodeLine(m_pContext.get(), m_pLine.get()), "jbzEncodeLine fail!");
    ++m_lines;
}

void LibJbz::EncodeScreenedLine(ScreenedLineWriter write, void* user)
{
    if (write == nullptr) BASE_THROW(std::invalid_argument, "write is null.");
    // The buffer still holds earlier contents, so the writer has to set all the bits of the line;
    // the encoder itself clears the unused ones in the last byte.
    write(m_pLine.get(), m_stride, m_screen.ThresholdRow(m_lines), user);
    Check(jbz::jbzEncodeLine(m_pContext.get(), m_pLine.get()), "jbzEncodeLine fail!");
    ++m_lines;
}

void LibJbz::Finish()
{
    if (m_lines != m_height) throw std::logic_error("count of calling EncodeLine is lacking");
    // m_size doubles as the mark of a finished page: it cannot be 0 after success, as the header
    // alone is 20 bytes.
    if (m_size != 0) throw std::logic_error("You might call this function twice.");
    // Flushing first lets a failure to write buffered bytes show up before a size is published.
    m_output.stream->flush();
    if (!m_output.stream->good()) BASE_THROW(std::runtime_error, "writing to outStream failed.");
    m_size = m_output.bytesWritten;
}

std::int64_t LibJbz::GetResultSize() const
{
    if (m_size == 0 || m_lines != m_height) throw std::logic_error("count of calling EncodeLine is lacking");
    return m_size;
}

// Straight into the stream's buffer, as put() does without its sentry; a
// refused byte sets badbit as put() would.
int LibJbz::JbzOutputCallback(jbz::jbzContext*, unsigned char byte, void* user)
{
    Output* output = static_cast<Output*>(user);
    std::ostream& stream = *output->stream;
    // A non-zero return makes the encoder record an output error, which Check then reports as a
    // failed stream.
    if (!stream.good()) return 1;
    std::streambuf* buffer = stream.rdbuf();
    if (buffer == nullptr || std::ostream::traits_type::eq_int_type(buffer->sputc(static_cast<char>(byte)),
                                                                   std::ostream::traits_type::eof())) {
        stream.setstate(std::ios::badbit);
        return 1;
    }
    ++output->bytesWritten;
    return 0;
}

}  // namespace imaging
}  // namespace base
