/*
 * Builds the channels that join a writer to a reader, offering COM objects for both ends or for
 * one. Bytes pass through a bounded pipe and parts through a bounded queue; in both, a full buffer
 * holds the writer and an empty one holds the reader until the other side acts, finishes or
 * aborts. Both ends share one state object through shared_ptr, so an end stays usable after its
 * channel is gone. Converters wrap a byte channel: one writes the collected parts as a package
 * when the sender closes, the other loads a package when the first part is requested.
 */
#include "host/pipeline/Channels.h"

#include "host/package/PartName.h"
#include "host/parts/ComObject.h"

#include <atlbase.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

namespace host {
namespace pipeline {
namespace {

using parts::ComObject;
using parts::NewObject;
using package::SentKind;
using package::SentPart;

// ---- byte pipe ---------------------------------------------------------------------------
class PipeState {
public:
    explicit PipeState(size_t capacity) : m_capacity(capacity) {}

    // Copies the data in pieces as room appears, so a write larger than the capacity still goes
    // through. With capacity 4 and 10 bytes to write, it stores 4, sleeps until Read takes some,
    // and continues until done is 10.
    HRESULT Write(const char* data, ULONG size)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_closed) return E_UNEXPECTED;
        for (ULONG done = 0; done < size;) {
            m_changed.wait(lock, [this] { return m_aborted || m_readerGone || m_buffer.size() < m_capacity; });
            if (m_aborted) return E_ABORT;
            // Bytes for a reader that has left are dropped and reported as success, so the writer
            // can run to its end without an error.
            if (m_readerGone) return S_OK;
            size_t count = std::min<size_t>(size - done, m_capacity - m_buffer.size());
            m_buffer.insert(m_buffer.end(), data + done, data + done + count);
            done += ULONG(count);
            m_changed.notify_all();
        }
        return S_OK;
    }
    // Waits until something is there, then returns at most size bytes without waiting for the
    // rest: with 3 bytes buffered and 10 requested, read is 3. endOfFile comes together with the
    // last bytes if the pipe is already closed; otherwise a later call returns 0 bytes with
    // endOfFile set.
    HRESULT Read(char* data, ULONG size, ULONG* read, BOOL* endOfFile)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // m_closed must be part of the condition, or a reader of an empty, closed pipe would sleep
        // forever.
        m_changed.wait(lock, [this] { return m_aborted || m_closed || !m_buffer.empty(); });
        // Abort wins over buffered data: bytes still in the pipe are not delivered.
        if (m_aborted) return E_ABORT;
        size_t count = std::min<size_t>(size, m_buffer.size());
        std::copy(m_buffer.begin(), m_buffer.begin() + count, data);
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + count);
        m_position += count;
        *read = ULONG(count);
        *endOfFile = m_closed && m_buffer.empty();
        m_changed.notify_all();
        return S_OK;
    }
    ULONGLONG Position()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_position;
    }
    void Close() { Set(&PipeState::m_closed); }
    void ReaderGone() { Set(&PipeState::m_readerGone); }
    void Abort() { Set(&PipeState::m_aborted); }

private:
    // Sets the flag under the lock, so a thread that has just tested its condition cannot miss the
    // wake-up before it sleeps. No flag is ever reset.
    void Set(bool PipeState::*flag)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        this->*flag = true;
        // Nobody will read the buffered bytes any more, so they are dropped now instead of staying
        // until the pipe is destroyed.
        if (m_readerGone) m_buffer.clear();
        m_changed.notify_all();
    }

    // Must be above 0; with no room at all, a write of one byte or more would wait until an abort
    // or the reader's departure.
    const size_t m_capacity;
    std::mutex m_mutex;
    // Readers and writers wait on this one condition, each for a different change, so it is
    // signalled with notify_all; notify_one could wake only a thread that still cannot go on.
    std::condition_variable m_changed;
    std::deque<char> m_buffer;
    // Counts the bytes handed to the reader, not those written, so it is the reader's offset from
    // the start of the pipe.
    ULONGLONG m_position = 0;
    bool m_closed = false;
    bool m_readerGone = false;
    bool m_aborted = false;
};

class PipeReadStream : public ComObject<IPrintReadStream> {
public:
    explicit PipeReadStream(std::shared_ptr<PipeState> state) : m_state(std::move(state)) {}
    // A pipe only tells its position; it cannot move.
    HRESULT STDMETHODCALLTYPE Seek(LONGLONG move, DWORD origin, ULONGLONG* position) override
    {
        if (move != 0 || origin != STREAM_SEEK_CUR) return E_NOTIMPL;
        if (position) *position = m_state->Position();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReadBytes(void* buffer, ULONG requested, ULONG* read, BOOL* endOfFile) override
    {
        if (!read || !endOfFile || (!buffer && requested)) return E_POINTER;
        return m_state->Read(static_cast<char*>(buffer), requested, read, endOfFile);
    }

protected:
    void* Lookup(REFIID riid) override
    {
        return riid == IID_IPrintReadStream ? static_cast<IPrintReadStream*>(this) : nullptr;
    }

private:
    std::shared_ptr<PipeState> m_state;
};

class PipeWriteStream : public ComObject<IPrintWriteStream> {
public:
    explicit PipeWriteStream(std::shared_ptr<PipeState> state) : m_state(std::move(state)) {}
    HRESULT STDMETHODCALLTYPE WriteBytes(const void* buffer, ULONG size, ULONG* written) override
    {
        // The count is all or nothing: size on success and 0 on failure, even when an abort came
        // after some of the bytes had been buffered.
        if (written) *written = 0;
        if (!buffer && size) return E_POINTER;
        HRESULT hr = m_state->Write(static_cast<const char*>(buffer), size);
        if (SUCCEEDED(hr) && written) *written = size;
        return hr;
    }
    void STDMETHODCALLTYPE Close() override { m_state->Close(); }

protected:
    void* Lookup(REFIID riid) override
    {
        return riid == IID_IPrintWriteStream ? static_cast<IPrintWriteStream*>(this) : nullptr;
    }

private:
    std::shared_ptr<PipeState> m_state;
};

// The writer may close its stream itself before WriterDone is called; both set the same flag, so
// the second call changes nothing.
class BytePipe : public Channel {
public:
    explicit BytePipe(size_t capacity) : m_state(std::make_shared<PipeState>(capacity))
    {
        // Attach takes over the reference that NewObject returns; a plain assignment would add
        // another one that nobody releases.
        m_reader.Attach(NewObject<PipeReadStream>(m_state));
        m_writer.Attach(NewObject<PipeWriteStream>(m_state));
    }
    IUnknown* Reader() override { return m_reader; }
    IUnknown* Writer() override { return m_writer; }
    void WriterDone() override { m_state->Close(); }
    void ReaderDone() override { m_state->ReaderGone(); }
    void Abort() override { m_state->Abort(); }

private:
    std::shared_ptr<PipeState> m_state;
    CComPtr<IPrintReadStream> m_reader;
    CComPtr<IPrintWriteStream> m_writer;
};

// ---- part queue --------------------------------------------------------------------------
class QueueState {
public:
    explicit QueueState(size_t capacity) : m_capacity(capacity) {}

    // Waits while the queue is full. After the reader has left, the part is not stored but the
    // call still succeeds, as with writes to the pipe.
    HRESULT Push(SentKind kind, IUnknown* part)
    {
        if (!part) return E_POINTER;
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_closed) return E_UNEXPECTED;
        m_changed.wait(lock, [this] { return m_aborted || m_readerGone || m_parts.size() < m_capacity; });
        if (m_aborted) return E_ABORT;
        if (!m_readerGone) m_parts.push_back(SentPart{kind, CComPtr<IUnknown>(part)});
        m_changed.notify_all();
        return S_OK;
    }
    // Passes the oldest part to the caller, waiting if there is none yet. The end of the queue is
    // S_OK with a null part, not an error code, and it appears only after the parts sent before
    // the close have been taken.
    HRESULT Pop(IUnknown** part)
    {
        if (!part) return E_POINTER;
        *part = nullptr;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_aborted || m_closed || !m_parts.empty(); });
        if (m_aborted) return E_ABORT;
        if (m_parts.empty()) return S_OK;
        *part = m_parts.front().part.Detach();
        // Detach has moved the reference to the caller and left the entry's pointer empty, so
        // removing the entry releases nothing.
        m_parts.pop_front();
        m_changed.notify_all();
        return S_OK;
    }
    void Close() { Set(&QueueState::m_closed); }
    void ReaderGone() { Set(&QueueState::m_readerGone); }
    void Abort() { Set(&QueueState::m_aborted); }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_parts.clear();
    }

private:
    void Set(bool QueueState::*flag)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        this->*flag = true;
        m_changed.notify_all();
    }

    const size_t m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<SentPart> m_parts;
    bool m_closed = false;
    bool m_readerGone = false;
    bool m_aborted = false;
};

// A null part, or one that does not offer IHostPart, counts as Microsoft flavour.
parts::XpsFlavour FlavourOf(IUnknown* part)
{
    CComPtr<parts::IHostPart> host;
    if (part && SUCCEEDED(part->QueryInterface(__uuidof(parts::IHostPart), reinterpret_cast<void**>(&host))))
        return host->Flavour();
    return parts::XpsFlavour::Microsoft;
}

// The sending side of the part form. Subclasses decide where sent parts go.
class ConsumerBase : public ComObject<IXpsDocumentConsumer> {
public:
    HRESULT STDMETHODCALLTYPE SendXpsUnknown(IUnknown* part) override { return Send(SentKind::Unknown, part); }
    HRESULT STDMETHODCALLTYPE SendXpsDocument(IXpsDocument* part) override
    {
        return Send(SentKind::XpsDocument, part);
    }
    HRESULT STDMETHODCALLTYPE SendFixedDocumentSequence(IFixedDocumentSequence* part) override
    {
        return Send(SentKind::Sequence, part);
    }
    HRESULT STDMETHODCALLTYPE SendFixedDocument(IFixedDocument* part) override
    {
        return Send(SentKind::Document, part);
    }
    HRESULT STDMETHODCALLTYPE SendFixedPage(IFixedPage* part) override
    {
        return Send(SentKind::Page, static_cast<IPartBase*>(part));
    }
    HRESULT STDMETHODCALLTYPE GetNewEmptyPart(const wchar_t* uri, REFIID riid, void** part,
                                              IPrintWriteStream** writeStream) override
    {
        if (!uri || !part || !writeStream) return E_POINTER;
        *part = nullptr;
        *writeStream = nullptr;
        std::string name = package::Narrow(uri), resolved, why;
        // A relative name is taken from the package root.
        if (!package::ResolveReference("/_", name, &resolved, &why)) return E_INVALIDARG;
        return parts::CreateEmptyPart(package::Widen(resolved), riid, m_flavour, part, writeStream);
    }

protected:
    void* Lookup(REFIID riid) override
    {
        return riid == IID_IXpsDocumentConsumer ? static_cast<IXpsDocumentConsumer*>(this) : nullptr;
    }
    // Called with a part that is not null, after the flavour has been settled.
    virtual HRESULT Deliver(SentKind kind, IUnknown* part) = 0;

private:
    HRESULT Send(SentKind kind, IUnknown* part)
    {
        if (!part) return E_POINTER;
        // The first part sent decides the flavour of the empty parts created later; further parts
        // do not change it. A null part is turned away above and so does not use up this one
        // chance.
        if (!m_flavourKnown.exchange(true)) m_flavour = FlavourOf(part);
        return Deliver(kind, part);
    }

    std::atomic<bool> m_flavourKnown{false};
    // Applies to empty parts requested before anything has been sent.
    parts::XpsFlavour m_flavour = parts::XpsFlavour::Microsoft;
};

class QueueConsumer : public ConsumerBase {
public:
    explicit QueueConsumer(std::shared_ptr<QueueState> state) : m_state(std::move(state)) {}
    HRESULT STDMETHODCALLTYPE CloseSender() override
    {
        m_state->Close();
        return S_OK;
    }

protected:
    HRESULT Deliver(SentKind kind, IUnknown* part) override { return m_state->Push(kind, part); }

private:
    std::shared_ptr<QueueState> m_state;
};

class QueueProvider : public ComObject<IXpsDocumentProvider> {
public:
    explicit QueueProvider(std::shared_ptr<QueueState> state) : m_state(std::move(state)) {}
    HRESULT STDMETHODCALLTYPE GetXpsPart(IUnknown** part) override { return m_state->Pop(part); }

protected:
    void* Lookup(REFIID riid) override
    {
        return riid == IID_IXpsDocumentProvider ? static_cast<IXpsDocumentProvider*>(this) : nullptr;
    }

private:
    std::shared_ptr<QueueState> m_state;
};

class PartQueue : public Channel {
public:
    explicit PartQueue(size_t capacity) : m_state(std::make_shared<QueueState>(capacity))
    {
        m_reader.Attach(NewObject<QueueProvider>(m_state));
        m_writer.Attach(NewObject<QueueConsumer>(m_state));
    }
    IUnknown* Reader() override { return m_reader; }
    IUnknown* Writer() override { return m_writer; }
    void WriterDone() override { m_state->Close(); }
    void ReaderDone() override
    {
        // The flag has to be set before the queue is cleared. In the opposite order, a Push
        // between the two steps could store a part that would then stay in the queue.
        m_state->ReaderGone();
        m_state->Clear();
    }
    void Abort() override
    {
        // Same order as in ReaderDone: once the flag is set, Push fails with E_ABORT and nothing
        // can enter after the clearing.
        m_state->Abort();
        m_state->Clear();
    }
    void Push(SentKind kind, IUnknown* part) { m_state->Push(kind, part); }

private:
    std::shared_ptr<QueueState> m_state;
    CComPtr<IXpsDocumentProvider> m_reader;
    CComPtr<IXpsDocumentConsumer> m_writer;
};

// ---- job input and output ------------------------------------------------------------------
class InputBytes : public Channel {
public:
    explicit InputBytes(parts::Bytes bytes) { parts::CreateMemoryReadStream(std::move(bytes), &m_reader); }
    IUnknown* Reader() override { return m_reader; }
    IUnknown* Writer() override { return nullptr; }
    // All bytes are present from the start and no thread ever waits on this channel, so finishing
    // and aborting have nobody to wake.
    void WriterDone() override {}
    void ReaderDone() override {}
    void Abort() override {}

private:
    CComPtr<IPrintReadStream> m_reader;
};

class FileWriteStream : public ComObject<IPrintWriteStream> {
public:
    FileWriteStream(int fd, FailureSink failures, std::atomic<uint64_t>* written)
        : m_fd(fd), m_failures(std::move(failures)), m_written(written)
    {
    }
    HRESULT STDMETHODCALLTYPE WriteBytes(const void* buffer, ULONG size, ULONG* written) override
    {
        if (written) *written = 0;
        if (!buffer && size) return E_POINTER;
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed) return E_UNEXPECTED;
        // write may accept fewer bytes than asked, so the loop continues behind those already
        // taken: if 6 of 10 are written, the next call gets the remaining 4.
        for (ULONG done = 0; done < size;) {
            ssize_t count = ::write(m_fd, static_cast<const char*>(buffer) + done, size - done);
            // A signal interrupted the call before anything was written, so the same piece is
            // tried again.
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) {
                // A result of 0 sets no errno, so it is treated as a full disk; repeating the call
                // could otherwise loop without progress.
                int error = count < 0 ? errno : ENOSPC;
                HRESULT hr = HRESULT_FROM_WIN32(error == ENOSPC ? 112 /* ERROR_DISK_FULL */ : 29 /* ERROR_WRITE_FAULT */);
                m_failures("output file", hr, std::string("cannot write the output: ") + std::strerror(error));
                return hr;
            }
            done += ULONG(count);
            // Updated after each successful write, so the total also includes the bytes of a call
            // that fails later on.
            if (m_written) *m_written += uint64_t(count);
        }
        if (written) *written = size;
        return S_OK;
    }
    void STDMETHODCALLTYPE Close() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only blocks further writes. The descriptor stays open and remains the responsibility of
        // whoever passed it in.
        m_closed = true;
    }

protected:
    void* Lookup(REFIID riid) override
    {
        return riid == IID_IPrintWriteStream ? static_cast<IPrintWriteStream*>(this) : nullptr;
    }

private:
    int m_fd;
    FailureSink m_failures;
    // May be null when no total is wanted; otherwise the counter must outlive this stream.
    std::atomic<uint64_t>* m_written;
    std::mutex m_mutex;
    bool m_closed = false;
};

class OutputFile : public Channel {
public:
    OutputFile(int fd, FailureSink failures, std::atomic<uint64_t>* written)
    {
        m_writer.Attach(NewObject<FileWriteStream>(fd, std::move(failures), written));
    }
    IUnknown* Reader() override { return nullptr; }
    IUnknown* Writer() override { return m_writer; }
    void WriterDone() override { m_writer->Close(); }
    void ReaderDone() override {}
    void Abort() override {}

private:
    CComPtr<IPrintWriteStream> m_writer;
};

// ---- converters --------------------------------------------------------------------------------
// Collects the sent parts and writes them as a package when the sender closes.
class PackageSink : public ConsumerBase {
public:
    PackageSink(CComPtr<IPrintWriteStream> target, std::string where, FailureSink failures, package::Deflate deflate)
        : m_target(std::move(target)), m_where(std::move(where)), m_failures(std::move(failures)), m_deflate(deflate)
    {
    }
    HRESULT STDMETHODCALLTYPE CloseSender() override
    {
        std::vector<SentPart> sent;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // A repeated close returns here, so the package is written only once, whether the
            // sender or WriterDone closes first.
            if (m_closed) return S_OK;
            m_closed = true;
            sent.swap(m_sent);
        }
        // Runs without the lock, because writing to a full pipe can block for as long as its
        // reader takes; a late Deliver then fails at once instead of waiting.
        HRESULT hr = WriteOut(sent);
        // Closed after a failure too, so that a reader of the target is not left waiting for more
        // bytes.
        m_target->Close();
        return hr;
    }

protected:
    HRESULT Deliver(SentKind kind, IUnknown* part) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed) return E_UNEXPECTED;
        m_sent.push_back(SentPart{kind, CComPtr<IUnknown>(part)});
        return S_OK;
    }

private:
    HRESULT WriteOut(const std::vector<SentPart>& sent)
    {
        std::string bytes;
        // Exceptions must not leave a COM method, so they become a failure report and E_FAIL.
        try {
            bytes = package::WritePackage(sent, m_where, m_deflate);
        } catch (const std::exception& error) {
            m_failures(m_where, E_FAIL, error.what());
            return E_FAIL;
        }
        // Hands the package over in chunks of at most 1 MiB: 2.5 MiB goes out as 1, 1 and 0.5 MiB.
        for (size_t done = 0; done < bytes.size();) {
            ULONG chunk = ULONG(std::min<size_t>(bytes.size() - done, size_t(1) << 20));
            ULONG written = 0;
            HRESULT hr = m_target->WriteBytes(bytes.data() + done, chunk, &written);
            if (FAILED(hr)) return hr;
            // A success that took no bytes would repeat this loop forever, so it counts as a write
            // fault.
            if (written == 0) return STG_E_WRITEFAULT;
            done += written;
        }
        return S_OK;
    }

    CComPtr<IPrintWriteStream> m_target;
    std::string m_where;
    FailureSink m_failures;
    package::Deflate m_deflate;
    std::mutex m_mutex;
    std::vector<SentPart> m_sent;
    bool m_closed = false;
};

class PartsToBytes : public Channel {
public:
    PartsToBytes(std::shared_ptr<Channel> bytes, std::string where, FailureSink failures, package::Deflate deflate)
        : m_bytes(std::move(bytes))
    {
        CComPtr<IPrintWriteStream> target;
        // The wrapped channel must have a writing end; one whose Writer is null, such as
        // InputBytes, cannot be used here.
        m_bytes->Writer()->QueryInterface(IID_IPrintWriteStream, reinterpret_cast<void**>(&target));
        m_sink.Attach(NewObject<PackageSink>(target, std::move(where), std::move(failures), deflate));
    }
    IUnknown* Reader() override { return m_bytes->Reader(); }
    IUnknown* Writer() override { return static_cast<IXpsDocumentConsumer*>(m_sink); }
    void WriterDone() override
    {
        // The sink must close first, since this is where the package gets written. If the byte
        // channel were closed before it, those writes would fail with E_UNEXPECTED.
        m_sink->CloseSender();
        m_bytes->WriterDone();
    }
    void ReaderDone() override { m_bytes->ReaderDone(); }
    void Abort() override { m_bytes->Abort(); }

private:
    std::shared_ptr<Channel> m_bytes;
    CComPtr<PackageSink> m_sink;
};

// Reads the whole package from a byte stream at the first request, then hands
// out its parts.
class PackageSource : public ComObject<IXpsDocumentProvider> {
public:
    PackageSource(CComPtr<IPrintReadStream> source, std::string where, FailureSink failures)
        : m_source(std::move(source)), m_where(std::move(where)), m_failures(std::move(failures))
    {
    }
    HRESULT STDMETHODCALLTYPE GetXpsPart(IUnknown** part) override
    {
        if (!part) return E_POINTER;
        *part = nullptr;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Loading happens once, under the lock, and its result is kept: after a failure, each
        // later request returns the same error without reading the source again.
        if (!m_loaded) {
            m_result = Load();
            m_loaded = true;
        }
        if (FAILED(m_result)) return m_result;
        // Detach gives the caller the list's own reference and leaves a null entry behind, so
        // entries before m_next must not be used again. After the last part the answer is S_OK
        // with null.
        if (m_next < m_parts.size()) *part = m_parts[m_next++].Detach();
        return S_OK;
    }

protected:
    void* Lookup(REFIID riid) override
    {
        return riid == IID_IXpsDocumentProvider ? static_cast<IXpsDocumentProvider*>(this) : nullptr;
    }

public:
    // Looks ahead without taking anything: m_next stays put, so GetXpsPart still delivers this
    // page. The caller receives its own reference and must release it. Null means not loaded yet,
    // failed, or no page left.
    IFixedPage* NextFixedPage()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_loaded || FAILED(m_result)) return nullptr;
        for (size_t i = m_next; i < m_parts.size(); ++i) {
            if (package::KindOf(m_parts[i]) != package::SentKind::Page) continue;
            IFixedPage* page = nullptr;
            if (FAILED(m_parts[i]->QueryInterface(IID_IFixedPage, reinterpret_cast<void**>(&page)))) return nullptr;
            return page;
        }
        return nullptr;
    }
    // True once no page remains from m_next on, even if other parts do; a loaded package without
    // pages gives true at once. Before loading the answer is false, because nothing is known yet.
    bool LastFixedPageTaken()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_loaded || FAILED(m_result)) return false;
        for (size_t i = m_next; i < m_parts.size(); ++i)
            if (package::KindOf(m_parts[i]) == package::SentKind::Page) return false;
        return true;
    }

private:
    HRESULT Load()
    {
        package::ReadOptions options;
        options.refuseBlankPageNames = false;  // our own pipeline wrote these parts
        auto bytes = std::make_shared<std::string>();
        char buffer[65536];
        for (;;) {
            ULONG read = 0;
            BOOL endOfFile = FALSE;
            HRESULT hr = m_source->ReadBytes(buffer, sizeof buffer, &read, &endOfFile);
            if (FAILED(hr)) return hr;
            // Compares with the room left, so the size never passes the limit: with a limit of 100
            // and 90 bytes held, 10 more fit and 11 are refused before being appended.
            if (read > options.limits.maxTotalBytes - bytes->size()) {
                m_failures(m_where, E_OUTOFMEMORY, m_where + ": the package is larger than the host accepts");
                return E_OUTOFMEMORY;
            }
            bytes->append(buffer, read);
            if (endOfFile || read == 0) break;
        }
        // The package is parsed only after the whole stream has arrived; a parse error is reported
        // and returned as invalid data.
        try {
            package::Package package = package::ReadPackage(bytes, m_where, options);
            m_parts = std::move(package.parts);
        } catch (const std::exception& error) {
            m_failures(m_where, HRESULT_FROM_WIN32(ERROR_INVALID_DATA), error.what());
            return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
        }
        return S_OK;
    }

    CComPtr<IPrintReadStream> m_source;
    std::string m_where;
    FailureSink m_failures;
    std::mutex m_mutex;
    bool m_loaded = false;
    HRESULT m_result = S_OK;
    std::vector<CComPtr<IUnknown>> m_parts;
    size_t m_next = 0;
};

class BytesToParts : public Channel {
public:
    BytesToParts(std::shared_ptr<Channel> bytes, std::string where, FailureSink failures) : m_bytes(std::move(bytes))
    {
        CComPtr<IPrintReadStream> source;
        // The wrapped channel needs a reading end, so OutputFile, whose Reader is null, does not
        // fit here.
        m_bytes->Reader()->QueryInterface(IID_IPrintReadStream, reinterpret_cast<void**>(&source));
        m_source.Attach(NewObject<PackageSource>(source, std::move(where), std::move(failures)));
    }
    IUnknown* Reader() override { return static_cast<IXpsDocumentProvider*>(m_source); }
    IUnknown* Writer() override { return m_bytes->Writer(); }
    void WriterDone() override { m_bytes->WriterDone(); }
    void ReaderDone() override { m_bytes->ReaderDone(); }
    // Does not take the source's lock, which Load holds while it reads. Over a byte pipe, this
    // makes the blocked read return E_ABORT, and Load ends with that error.
    void Abort() override { m_bytes->Abort(); }
    IFixedPage* NextFixedPage() override { return m_source->NextFixedPage(); }
    bool LastFixedPageTaken() override { return m_source->LastFixedPageTaken(); }

private:
    std::shared_ptr<Channel> m_bytes;
    CComPtr<PackageSource> m_source;
};

}  // namespace

std::shared_ptr<Channel> CreateBytePipe(size_t capacity)
{
    return std::make_shared<BytePipe>(capacity);
}

std::shared_ptr<Channel> CreatePartQueue(size_t capacity)
{
    return std::make_shared<PartQueue>(capacity);
}

std::shared_ptr<Channel> CreateInputBytes(parts::Bytes bytes)
{
    return std::make_shared<InputBytes>(std::move(bytes));
}

std::shared_ptr<Channel> CreateInputParts(const package::Package& package)
{
    // Everything is pushed before a reader can exist, so the queue must hold all parts or Push
    // would wait forever. The extra place keeps the capacity above 0 for an empty package.
    auto queue = std::make_shared<PartQueue>(package.parts.size() + 1);
    for (const CComPtr<IUnknown>& part : package.parts) queue->Push(package::KindOf(part), part);
    // Closing now lets the reader get null after the last part instead of waiting for more.
    queue->WriterDone();
    return queue;
}

std::shared_ptr<Channel> CreateOutputFile(int fd, FailureSink failures, std::atomic<uint64_t>* written)
{
    return std::make_shared<OutputFile>(fd, std::move(failures), written);
}

std::shared_ptr<Channel> CreatePartsToBytes(std::shared_ptr<Channel> bytes, std::string where, FailureSink failures,
                                            package::Deflate deflate)
{
    return std::make_shared<PartsToBytes>(std::move(bytes), std::move(where), std::move(failures), deflate);
}

std::shared_ptr<Channel> CreateBytesToParts(std::shared_ptr<Channel> bytes, std::string where, FailureSink failures)
{
    return std::make_shared<BytesToParts>(std::move(bytes), std::move(where), std::move(failures));
}

}  // namespace pipeline
}  // namespace host
