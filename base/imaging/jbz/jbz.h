#pragma once

// jbz: a JBIG1 (ITU-T T.82) bi-level encoder for the lowest resolution layer
// of one plane, three-line template, no typical prediction, no adaptive
// template moves. The caller owns the context record; the library reads and
// writes it alone and never throws. Every call returns the context's error
// code; the first error sticks until the next jbzEncodeInit.

#include <cstddef>
#include <cstdint>

namespace base {
namespace imaging {
namespace jbz {

constexpr unsigned long jbzInterfaceVersion = 1;
constexpr unsigned long jbzInterfaceConstant = 4;
constexpr unsigned long jbzContextSize = 14344;
constexpr unsigned long jbzMaxWidth = 32768;

// Opaque, caller-allocated encoder record.
struct jbzContext {
    std::uint64_t m_storage[jbzContextSize / 8];
};
static_assert(sizeof(jbzContext) == jbzContextSize, "jbz context size");

enum jbzResult : int {
    jbzOk = 0,
    jbzErrorInterface = 1,   // wrong version, constant or context size
    jbzErrorMode = 2,        // mode not supported
    jbzErrorState = 3,       // call not allowed in the current state
    jbzErrorDL = 10,
    jbzErrorD = 11,
    jbzErrorP = 12,
    jbzErrorXD = 13,
    jbzErrorYD = 14,
    jbzErrorL0 = 15,
    jbzErrorMX = 16,
    jbzErrorMY = 17,
    jbzErrorOutput = 18,     // the output handler refused a byte
    jbzErrorArgument = 19,   // null line pointer
};

enum jbzState : std::uint32_t {
    jbzStateInitialized = 0x8001,
    jbzStateHeaderWritten = 0x8002,
    jbzStateBetweenStripes = 0x8004,
    jbzStateEncoding = 0x8008,
    jbzStateInStripe = 0x8010,
};

// Receives every output byte; a non-zero result marks the stream as failed
// (error jbzErrorOutput).
typedef int (*jbzOutputHandler)(jbzContext* context, unsigned char byte, void* user);

int jbzEncodeInit(jbzContext* context, int mode, unsigned long version, unsigned long constant,
                  unsigned long contextSize);
int jbzSetImageSize(jbzContext* context, unsigned long xd, unsigned long yd);
int jbzSetStripeHeight(jbzContext* context, unsigned long l0);
int jbzEncodeSetOutputHandler(jbzContext* context, jbzOutputHandler handler, void* user);
int jbzEncodeWriteHeader(jbzContext* context);
int jbzEncodeStart(jbzContext* context);
// One line of XD pixels, most significant bit first, (XD + 7) / 8 bytes.
int jbzEncodeLine(jbzContext* context, const unsigned char* line);

// Inspection helpers for callers and tests.
std::uint32_t jbzGetState(const jbzContext* context);
int jbzGetError(const jbzContext* context);

}  // namespace jbz
}  // namespace imaging
}  // namespace base
