#pragma once

#include <cstdint>
#include <exception>
#include <istream>
#include <ostream>
#include <string>

namespace base {
namespace imaging {
namespace alla {

class JakoContext;

// A failure of the Jako library, with the library's result code.
class JakoException : public std::exception {
public:
    JakoException(const std::string& message, int32_t code) : m_message(message), m_code(code) {}
    ~JakoException() override = default;
    const char* what() const noexcept override { return m_message.c_str(); }
    int32_t GetCode() const { return m_code; }

private:
    std::string m_message;
    int32_t m_code;
};

// Read callback of the library: reads count bytes from the std::istream given
// as user into the buffer *ppDestination points to; returns the bytes read.
int JakoReadCallback(void** ppDestination, int count, void* user);

// Lossy re-coding of an over-budget Alla5ch colour page: each Fallback call
// reads the page's five code streams and writes five new ones, until the
// page fits the size budget.
//
// Difference bound: the page is only changed within 3 x 3 blocks (rows and
// columns from 0 in steps of 3), each byte becoming a rounded mean of bytes
// of the same component in its block. So every byte of a re-coded page lies
// between the smallest and the largest value of that component in its block
// of the original page, after any number of calls; in compress mode 2 the
// first nine pixels of every line are not changed at all.
class Jako5ch {
public:
    static constexpr int kStreamCount = 5;

    Jako5ch(int32_t inputImageType, uint32_t width, uint32_t height, uint64_t actualDataSize,
            uint64_t thresholdDataSize, int compressMode);
    Jako5ch(const Jako5ch&) = delete;
    Jako5ch& operator=(const Jako5ch&) = delete;
    virtual ~Jako5ch();

    // 1: the page fits as it is, nothing read or written; 0: the output
    // streams hold a page that fits; 2 (first call only): they hold a page
    // smaller than the one given, still over budget: call once more with the
    // roles of the streams swapped. A page that cannot fit even with every
    // block flattened throws a JakoException (code -4) naming its size and
    // the budget. No call hands back a page larger than it was given, and a
    // page is settled within two calls.
    int Fallback(std::istream* const* inStreams, std::ostream* const* outStreams);

    // Bytes written by the last pass (the page's size before any pass).
    uint64_t GetFallbackedSize() const;
    // Bytes the last pass wrote into output stream index. An earlier, longer
    // pass of the same call may have left bytes beyond them, so a caller
    // takes exactly this many bytes of each stream.
    uint64_t GetFallbackedStreamSize(int index) const;

private:
    void CheckStreams(std::istream* const* inStreams, std::ostream* const* outStreams) const;
    int FirstCall(std::istream* const* inStreams, std::ostream* const* outStreams);
    void RunPass(std::istream* const* inStreams, std::ostream* const* outStreams);
    int FlattenEveryBlock(std::istream* const* inStreams, std::ostream* const* outStreams);
    bool Fits() const;
    int32_t RunTrialPass(std::istream* const* inStreams);
    int32_t RunBand(std::istream* const* inStreams, std::ostream* const* outStreams);

    JakoContext* m_pContext = nullptr;
    uint16_t m_callCount = 0;
    uint64_t m_actualDataSize = 0;
    uint64_t m_thresholdDataSize = 0;
    uint64_t m_fallbackedSize = 0;
    bool m_hasPassSizes = false;
    uint64_t m_streamSizes[kStreamCount] = {};
    std::streamoff m_readPositions[kStreamCount] = {};
    std::streamoff m_writePositions[kStreamCount] = {};
};

}  // namespace alla
}  // namespace imaging
}  // namespace base
