#include "base/imaging/alla/Jako.h"

#include "base/exception/ErrorText.h"
#include "base/exception/NotSupportedException.h"
#include "base/imaging/alla/Alla5ch.h"
#include "base/imaging/alla/JakoContext.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <streambuf>

namespace base {
namespace imaging {
namespace alla {

namespace {

constexpr int32_t kColorPlaneKind = 4;
constexpr int32_t kBytesPerPixel = 4;
constexpr int32_t kFiveStreamCodec = 2;
constexpr int32_t kMarkerMarginBytes = 32;

// Counts and drops what is written; seeks move its position.
class DiscardBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof())) ++m_position;
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char*, std::streamsize count) override
    {
        m_position += count;
        return count;
    }

    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode) override
    {
        if (direction == std::ios_base::beg)
            m_position = offset;
        else
            m_position += offset;
        return pos_type(m_position);
    }

    pos_type seekpos(pos_type position, std::ios_base::openmode) override
    {
        m_position = off_type(position);
        return position;
    }

private:
    off_type m_position = 0;
};

// Position of a stream's buffer, whatever the stream's state; -1 without one.
std::streamoff ReadPosition(std::istream& stream)
{
    std::streambuf* buffer = stream.rdbuf();
    return buffer ? std::streamoff(buffer->pubseekoff(0, std::ios_base::cur, std::ios_base::in)) : -1;
}

std::streamoff WritePosition(std::ostream& stream)
{
    std::streambuf* buffer = stream.rdbuf();
    return buffer ? std::streamoff(buffer->pubseekoff(0, std::ios_base::cur, std::ios_base::out)) : -1;
}

void RewindTo(std::ios& stream, std::streamoff position, std::ios_base::openmode mode)
{
    stream.clear();
    std::streambuf* buffer = stream.rdbuf();
    if (!buffer || buffer->pubseekpos(std::streampos(position), mode) == std::streampos(-1))
        stream.setstate(std::ios_base::failbit);
}

}  // namespace

int JakoReadCallback(void** ppDestination, int count, void* user)
{
    auto* stream = static_cast<std::istream*>(user);
    if (!stream || !ppDestination || !*ppDestination || count <= 0) return 0;
    stream->read(static_cast<char*>(*ppDestination), count);
    return static_cast<int>(stream->gcount());
}

Jako5ch::Jako5ch(int32_t inputImageType, uint32_t width, uint32_t height, uint64_t actualDataSize,
                 uint64_t thresholdDataSize, int compressMode)
    : m_actualDataSize(actualDataSize), m_thresholdDataSize(thresholdDataSize), m_fallbackedSize(actualDataSize)
{
    if (inputImageType != kColorPlaneKind)
        throw base::exception::NotSupportedException("a inputImageType you specified is not supported.");
    if (width == 0) BASE_THROW(std::invalid_argument, "width is 0.");
    if (height == 0) BASE_THROW(std::invalid_argument, "height is 0.");
    if (actualDataSize == 0) BASE_THROW(std::invalid_argument, "actualDataSize is 0.");
    if (thresholdDataSize == 0) BASE_THROW(std::invalid_argument, "thresholdDataSize is 0.");
    if (compressMode != 1 && compressMode != 2)
        throw base::exception::NotSupportedException("a compressMode you specified is not supported.");
    if (width <= uint32_t(INT32_MAX) && height <= uint32_t(INT32_MAX) && actualDataSize <= uint64_t(INT64_MAX))
        m_pContext = Jako_construct(int32_t(width), int32_t(height), kBytesPerPixel, int64_t(actualDataSize),
                                    kFiveStreamCodec);
    if (!m_pContext) throw std::logic_error("Jako_construct is failed.");
    Jako_set_band_lines(m_pContext, int32_t(height));
    double pixelBytes = double(uint64_t(kBytesPerPixel) * width * height);
    double ratio = pixelBytes / double(thresholdDataSize);
    Jako_set_ratio(m_pContext, ratio, ratio);
    // The marker stage keeps its line marker in the first pixels of a line.
    if (compressMode == 2) Jako_set_window_param(m_pContext, kMarkerMarginBytes);
}

Jako5ch::~Jako5ch()
{
    if (m_pContext) Jako_destruct(m_pContext);
}

uint64_t Jako5ch::GetFallbackedSize() const
{
    if (m_fallbackedSize == 0) throw std::logic_error("an unknown error has occurred. m_fallbackedSize is 0.");
    return m_fallbackedSize;
}

uint64_t Jako5ch::GetFallbackedStreamSize(int index) const
{
    if (index < 0 || index >= kStreamCount) BASE_THROW(std::invalid_argument, "index is out of range.");
    if (!m_hasPassSizes) throw std::logic_error("no page has been re-coded.");
    return m_streamSizes[index];
}

void Jako5ch::CheckStreams(std::istream* const* inStreams, std::ostream* const* outStreams) const
{
    if (!inStreams) BASE_THROW(std::invalid_argument, "inStream is null.");
    if (!outStreams) BASE_THROW(std::invalid_argument, "outStream is null.");
    for (int i = 0; i < kStreamCount; ++i) {
        if (!inStreams[i]) BASE_THROW(std::invalid_argument, "inStream's element is null.");
        if (!outStreams[i]) BASE_THROW(std::invalid_argument, "outStream's element is null.");
    }
}

int Jako5ch::Fallback(std::istream* const* inStreams, std::ostream* const* outStreams)
{
    if (!m_pContext) throw std::logic_error("constructor might failed.");
    CheckStreams(inStreams, outStreams);
    if (m_actualDataSize < m_thresholdDataSize) return 1;
    uint16_t call = m_callCount++;
    if (call == 0) return FirstCall(inStreams, outStreams);
    return FlattenEveryBlock(inStreams, outStreams);
}

// The trial pass chooses a threshold; the page coded at it, and then at the
// threshold the rate controller proposes, is tried against the budget. A
// page the controller made smaller but not small enough goes back to the
// caller for the next call.
int Jako5ch::FirstCall(std::istream* const* inStreams, std::ostream* const* outStreams)
{
    int32_t rc = RunTrialPass(inStreams);
    if (rc != JAKO_OK && rc != JAKO_OVER_BUDGET) throw JakoException("1st Jako_proc_band call is failed.", rc);
    int32_t index = Jako_selected_trial(m_pContext);
    if (index < 0) throw std::runtime_error("");
    rc = Jako_threshold(m_pContext, kTrialThresholds[index]);
    if (rc != JAKO_OK && rc != JAKO_OVER_BUDGET) throw JakoException("Jako_threshold is failed.", rc);
    RunPass(inStreams, outStreams);
    if (Fits()) return 0;
    Jako_restart(m_pContext);
    RunPass(inStreams, outStreams);
    if (Fits()) return 0;
    if (m_fallbackedSize < m_actualDataSize) return 2;
    // Flattening part of the blocks breaks the runs and the references to
    // the line above that sharp edges are coded with, and can make a page
    // larger than it was; flattening every block is then what is left.
    return FlattenEveryBlock(inStreams, outStreams);
}

// The most that flattening can do: every block becomes its mean, first
// except blocks that only repeat their neighbours (which keeps the runs and
// references they are coded with), then without exception. Doing either a
// second time gives the same page, so a page still over budget after both
// cannot fit and is refused.
int Jako5ch::FlattenEveryBlock(std::istream* const* inStreams, std::ostream* const* outStreams)
{
    uint64_t givenSize = m_callCount > 1 ? m_fallbackedSize : m_actualDataSize;
    uint64_t smallest = UINT64_MAX;
    for (int32_t repetitionRule : {1, 0}) {
        Jako_set_max_threshold(m_pContext, repetitionRule);
        RunPass(inStreams, outStreams);
        if (Fits()) return 0;
        smallest = std::min(smallest, m_fallbackedSize);
    }
    throw JakoException("the page cannot be reduced to the size budget: " + std::to_string(givenSize) +
                            " bytes, " + std::to_string(smallest) + " at the least with every block flattened," +
                            " against a budget of " + std::to_string(m_thresholdDataSize) + " bytes.",
                        JAKO_OVER_BUDGET);
}

bool Jako5ch::Fits() const
{
    return m_fallbackedSize <= m_thresholdDataSize;
}

void Jako5ch::RunPass(std::istream* const* inStreams, std::ostream* const* outStreams)
{
    int32_t rc = RunBand(inStreams, outStreams);
    if (rc != JAKO_OK && rc != JAKO_OVER_BUDGET) throw JakoException("Jako_proc_band is failed.", rc);
}

int32_t Jako5ch::RunTrialPass(std::istream* const* inStreams)
{
    // The trial coders' output is only measured, never used: it goes to
    // sinks, so that it leaves nothing behind in the output streams.
    DiscardBuffer buffers[kStreamCount];
    std::ostream sinks[kStreamCount] = {std::ostream(&buffers[0]), std::ostream(&buffers[1]),
                                        std::ostream(&buffers[2]), std::ostream(&buffers[3]),
                                        std::ostream(&buffers[4])};
    std::ostream* sinkPointers[kStreamCount] = {&sinks[0], &sinks[1], &sinks[2], &sinks[3], &sinks[4]};
    bool hadSizes = m_hasPassSizes;
    int32_t rc = RunBand(inStreams, sinkPointers);
    m_hasPassSizes = hadSizes;
    return rc;
}

int32_t Jako5ch::RunBand(std::istream* const* inStreams, std::ostream* const* outStreams)
{
    void* readUsers[kStreamCount];
    void* writeUsers[JakoContext::kWriteUserCount];
    for (int i = 0; i < kStreamCount; ++i) {
        m_readPositions[i] = ReadPosition(*inStreams[i]);
        m_writePositions[i] = WritePosition(*outStreams[i]);
        if (m_readPositions[i] < 0 || m_writePositions[i] < 0)
            BASE_THROW(std::invalid_argument, "a stream cannot tell its position.");
        readUsers[i] = inStreams[i];
        for (int trial = 0; trial < kTrialCount; ++trial) writeUsers[kStreamCount * trial + i] = outStreams[i];
    }
    int32_t rc = Jako_proc_band(m_pContext, &JakoReadCallback, readUsers, &WriteStreamCallback, writeUsers, 0);

    bool writeFailed = false;
    uint64_t total = 0;
    for (int i = 0; i < kStreamCount; ++i) {
        writeFailed = writeFailed || !outStreams[i]->good();
        std::streamoff end = WritePosition(*outStreams[i]);
        m_streamSizes[i] = end > m_writePositions[i] ? uint64_t(end - m_writePositions[i]) : 0;
        total += m_streamSizes[i];
        RewindTo(*inStreams[i], m_readPositions[i], std::ios_base::in);
        RewindTo(*outStreams[i], m_writePositions[i], std::ios_base::out);
    }
    m_fallbackedSize = total;
    m_hasPassSizes = true;
    if (writeFailed) throw JakoException("an output stream failed while the page was written.", JAKO_CODER_FAILED);
    return rc;
}

}  // namespace alla
}  // namespace imaging
}  // namespace base
