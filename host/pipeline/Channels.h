// What connects neighbouring filters: bounded byte pipes (IPrintReadStream /
// IPrintWriteStream) and bounded part queues (IXpsDocumentProvider /
// IXpsDocumentConsumer), and the converters where a part filter meets a byte
// filter. A writer blocks while its channel is full and a reader while it is
// empty, so a long job streams; Abort wakes both with E_ABORT.
#pragma once

#include "host/package/PackageWriter.h"

#include <filterpipeline.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace host {
namespace pipeline {

// Reports a failure of the host's own part of the pipeline (who, hr, text).
typedef std::function<void(const std::string&, HRESULT, const std::string&)> FailureSink;

// One connection between two neighbours (or the job's input or output).
class Channel {
public:
    virtual ~Channel() = default;
    // The object the reading side gets from RequestReader (null for the
    // job's output) and the writing side from RequestWriter (null for input).
    virtual IUnknown* Reader() = 0;
    virtual IUnknown* Writer() = 0;
    // The writer's filter has returned: close what it left open.
    virtual void WriterDone() = 0;
    // The reader's filter has returned: later writes are dropped.
    virtual void ReaderDone() = 0;
    // The job is being shut down: wake and fail every waiting call.
    virtual void Abort() = 0;
    // The fixed page the reading side will get next, when the channel holds
    // it already (a new reference), else null.
    virtual IFixedPage* NextFixedPage() { return nullptr; }
    // True once the reading side has taken its last fixed page: the channel
    // holds every part still to come, and none of them is a page.
    virtual bool LastFixedPageTaken() { return false; }
};

constexpr size_t kPipeBytes = size_t(4) << 20;
constexpr size_t kQueueParts = 256;

std::shared_ptr<Channel> CreateBytePipe(size_t capacity = kPipeBytes);
std::shared_ptr<Channel> CreatePartQueue(size_t capacity = kQueueParts);

// The job's input as bytes, or as the parts of a package already read.
std::shared_ptr<Channel> CreateInputBytes(parts::Bytes bytes);
std::shared_ptr<Channel> CreateInputParts(const package::Package& package);

// A byte writer into an open file descriptor (the job's output file), adding
// what it wrote to *written when given.
std::shared_ptr<Channel> CreateOutputFile(int fd, FailureSink failures, std::atomic<uint64_t>* written = nullptr);

// Parts sent to the returned channel's writer are written as one package into
// the byte channel's writer when the sender closes; a package that only
// passes to the next filter is stored, not deflated.
std::shared_ptr<Channel> CreatePartsToBytes(std::shared_ptr<Channel> bytes, std::string where, FailureSink failures,
                                            package::Deflate deflate = package::Deflate::AsParts);
// The returned channel's reader reads a package from the byte channel's reader
// and hands out its parts.
std::shared_ptr<Channel> CreateBytesToParts(std::shared_ptr<Channel> bytes, std::string where, FailureSink failures);

}  // namespace pipeline
}  // namespace host
