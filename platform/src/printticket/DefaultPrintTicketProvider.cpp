/*
 * Serves print ticket providers: it opens a session per printer, merges and validates tickets, and
 * answers capability requests. OpenProvider finds the description file beside the driver's data
 * file, and sessions share one parsed document for as long as that file stays the same. The other
 * entry points go through Find first, which ties a handle to the thread that opened it. One mutex
 * guards sessions, descriptions and kept answers; it is not recursive, so it must not be held
 * while calling Description, Find, FindAnswer or KeepAnswer. Parsing, merging and stream access
 * run outside it.
 */
#include "DefaultPrintTicketProvider.h"

#include "CapabilitiesBuilder.h"
#include "DocumentReader.h"
#include "DocumentWriter.h"
#include "TicketMerger.h"
#include "TicketValidator.h"

#include <platform/Utf8.h>
#include <winspool.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

namespace platform {
namespace printschema {

const char* const kCapabilitiesFileName = "capabilities.xml";

namespace {

// Hands hr back so that a caller can set the message and return in one statement. The caller of
// the API owns the BSTR and frees it with SysFreeString; a null errorMessage means no text is
// wanted.
HRESULT Report(BSTR* errorMessage, HRESULT hr, const std::string& message)
{
    if (errorMessage) *errorMessage = SysAllocString(platform::Utf8ToWide(message).c_str());
    return hr;
}

// Accepts both separators: "/a/b/x.dll" gives "/a/b", and a bare "x.dll" gives ".".
std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Reads at most one byte past the parser's limit, so that it refuses a larger
// file; size (the file's size when it was looked at) only sizes the buffer.
HRESULT LoadDescription(const std::string& path, size_t size, Document& description)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    std::string bytes;
    bytes.reserve(std::min(size, kMaxDocumentBytes) + 1);
    char chunk[1 << 16];
    while (bytes.size() <= kMaxDocumentBytes && file.read(chunk, sizeof(chunk)).gcount() > 0)
        bytes.append(chunk, size_t(file.gcount()));
    // The last chunk may overshoot by almost 64 KiB. Cutting back to one byte over the limit keeps
    // the input recognisably too large.
    if (bytes.size() > kMaxDocumentBytes + 1) bytes.resize(kMaxDocumentBytes + 1);
    std::string error;
    if (!DocumentReader::Parse(bytes, ElementKind::PrintCapabilities, description, error) ||
        !CheckDescription(description, error))
        return E_PRINTCAPABILITIES_FORMAT;
    return S_OK;
}

// Copes with streams that accept only part of a chunk by advancing by what was really written.
// Chunks are at most 1 MiB, so 2.5 MiB takes at least three calls.
HRESULT WriteAll(IStream* stream, const std::string& bytes)
{
    size_t offset = 0;
    while (offset < bytes.size()) {
        ULONG written = 0;
        ULONG chunk = ULONG(std::min<size_t>(bytes.size() - offset, 1u << 20));
        HRESULT hr = stream->Write(bytes.data() + offset, chunk, &written);
        if (FAILED(hr)) return hr;
        // A stream that reports success but takes nothing would otherwise keep this loop running
        // forever.
        if (written == 0) return STG_E_MEDIUMFULL;
        offset += written;
    }
    return S_OK;
}

// Reads and parses one ticket stream; the format error is hr.
bool ReadTicket(IStream* stream, Document& ticket, std::string& error)
{
    std::string bytes;
    return DocumentReader::ReadStream(stream, bytes, error) &&
           DocumentReader::Parse(bytes, ElementKind::PrintTicket, ticket, error);
}

// Requires both size values and all four area values to be present and to parse as integers.
// CapabilitiesBuilder relies on this when it reads the default option's area.
bool CompleteImageableSize(const Element& option)
{
    const Element* size = option.FindChild(ElementKind::Property, kKeywordsUri, "PageImageableSize");
    const Element* area = size ? size->FindChild(ElementKind::Property, kKeywordsUri, "ImageableArea") : nullptr;
    if (!area) return false;
    long long value = 0;
    for (const char* keyword : {"ImageableSizeWidth", "ImageableSizeHeight"}) {
        const Element* p = size->FindChild(ElementKind::Property, kKeywordsUri, keyword);
        if (!p || !p->ValueText() || !ParseInteger(*p->ValueText(), value)) return false;
    }
    for (const char* keyword : {"OriginWidth", "OriginHeight", "ExtentWidth", "ExtentHeight"}) {
        const Element* p = area->FindChild(ElementKind::Property, kKeywordsUri, keyword);
        if (!p || !p->ValueText() || !ParseInteger(*p->ValueText(), value)) return false;
    }
    return true;
}

// An option counts as fixed when its width is a literal Value. One whose width comes through a
// ParameterRef has no size of its own to state in advance.
bool FixedSize(const Element& option)
{
    const Element* width = option.FindChild(ElementKind::ScoredProperty, kKeywordsUri, "MediaSizeWidth");
    return width && width->ValueText();
}

}  // namespace

// Stops at the first offending option and names it in error. A description without a PageMediaSize
// feature passes.
bool CheckDescription(const Document& description, std::string& error)
{
    for (const Element& feature : description.children) {
        if (feature.kind != ElementKind::Feature || !feature.name.Is(kKeywordsUri, "PageMediaSize")) continue;
        bool first = true;
        for (const Element& option : feature.children) {
            if (option.kind != ElementKind::Option) continue;
            // The first option must be complete even if its size is not fixed, because it supplies
            // the default size and the margins for sizes that are not listed.
            bool needed = first || FixedSize(option);
            first = false;
            if (needed && !CompleteImageableSize(option)) {
                error = "line " + FormatInteger(option.line) + ": media size " + option.name.local +
                        " lacks a complete psk:PageImageableSize";
                return false;
            }
        }
    }
    return true;
}

HRESULT DefaultPrintTicketProvider::OpenProvider(PCWSTR printerName, DWORD maxVersion, HPTPROVIDER* provider)
{
    // The output is cleared before the other checks, so a failed open never leaves a stale handle
    // behind.
    if (!provider) return E_POINTER;
    *provider = nullptr;
    if (!printerName || !*printerName || maxVersion < 1) return E_INVALIDARG;
    PrinterDriverRecord record;
    if (!FindPrinterByName(printerName, record)) return HRESULT_FROM_WIN32(ERROR_INVALID_PRINTER_NAME);
    auto session = std::make_shared<Session>();
    session->thread = std::this_thread::get_id();
    std::string path = FolderOf(platform::WideToUtf8(record.dataFile)) + "/" + kCapabilitiesFileName;
    // Runs before the lock below because Description takes the same mutex. The session is
    // registered only after this succeeds, so a failure leaves nothing to close.
    HRESULT hr = Description(path, session->capabilities);
    if (FAILED(hr)) return hr;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Handles are counter values, not addresses: they are only looked up in m_sessions and must
    // never be dereferenced.
    HPTPROVIDER handle = reinterpret_cast<HPTPROVIDER>(m_nextHandle);
    m_nextHandle += 0x10;
    m_sessions[handle] = session;
    *provider = handle;
    return S_OK;
}

// Device and inode reveal a file replaced under the same path; size and the nanosecond
// modification time reveal one edited in place.
bool DefaultPrintTicketProvider::FileIdentity::operator==(const FileIdentity& other) const
{
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

// The first caller for a given file identity parses it, while others asking meanwhile wait on the
// shared future instead of parsing again. A changed file replaces the cache entry, but sessions
// opened earlier keep the document they already hold.
HRESULT DefaultPrintTicketProvider::Description(const std::string& path,
                                                std::shared_ptr<const Document>& description)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    const FileIdentity identity{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
    std::promise<LoadedDescription> parse;
    std::shared_future<LoadedDescription> loaded;
    bool parsing = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto cached = m_descriptions.find(path);
        if (cached != m_descriptions.end() && cached->second.identity == identity) {
            loaded = cached->second.loaded;
        } else {
            // The future is published under the lock before parsing starts; that is how concurrent
            // callers find it.
            loaded = parse.get_future().share();
            m_descriptions[path] = CachedDescription{identity, loaded};
            parsing = true;
        }
    }
    if (parsing) {
        // A file changed while it is read is kept under its older identity,
        // and so read again next time; a failed parse is not kept.
        auto parsed = std::make_shared<Document>();
        const HRESULT hr = LoadDescription(path, size_t(info.st_size), *parsed);
        if (FAILED(hr)) {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto cached = m_descriptions.find(path);
            // The identity is compared again because another caller may have stored an entry for a
            // newer file meanwhile, and that one must stay. Erasing before set_value means that a
            // caller arriving after the failure is published parses afresh.
            if (cached != m_descriptions.end() && cached->second.identity == identity) m_descriptions.erase(cached);
        }
        // Waiting callers are blocked until this is set, so it has to happen on failure too.
        parse.set_value(LoadedDescription{hr, FAILED(hr) ? nullptr : std::move(parsed)});
    }
    const LoadedDescription& result = loaded.get();
    if (FAILED(result.result)) return result.result;
    description = result.description;
    return S_OK;
}

// An unknown or closed handle gives E_HANDLE, a known one used from another thread E_INVALIDARG.
// The returned shared_ptr keeps the session and its description alive after the lock is released.
HRESULT DefaultPrintTicketProvider::Find(HPTPROVIDER provider, std::shared_ptr<const Session>& session)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto found = m_sessions.find(provider);
    if (found == m_sessions.end()) return E_HANDLE;
    if (found->second->thread != std::this_thread::get_id()) return E_INVALIDARG;
    session = found->second;
    return S_OK;
}

HRESULT DefaultPrintTicketProvider::CloseProvider(HPTPROVIDER provider)
{
    std::shared_ptr<const Session> session;
    HRESULT hr = Find(provider, session);
    if (FAILED(hr)) return hr;
    // The lock is taken anew because Find has released it. No other thread can close this session
    // in between, since Find turns them away.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sessions.erase(provider);
    return S_OK;
}

HRESULT DefaultPrintTicketProvider::MergeAndValidatePrintTicket(HPTPROVIDER provider, IStream* baseTicket,
                                                                IStream* deltaTicket, EPrintTicketScope scope,
                                                                IStream* resultTicket, BSTR* errorMessage)
{
    // Cleared up front, so failures that do not go through Report leave a null message rather than
    // an old pointer.
    if (errorMessage) *errorMessage = nullptr;
    std::shared_ptr<const Session> session;
    HRESULT hr = Find(provider, session);
    if (FAILED(hr)) return hr;
    if (!baseTicket || !resultTicket) return E_POINTER;
    // Must precede the static_cast to TicketScope below, which does no checking of its own.
    if (scope < kPTPageScope || scope > kPTJobScope) return E_INVALIDARG;
    Document base, delta;
    std::string error;
    // Base and delta failures have separate codes and message prefixes, so the caller can tell
    // which input was malformed.
    if (!ReadTicket(baseTicket, base, error)) return Report(errorMessage, E_PRINTTICKET_FORMAT, "base ticket: " + error);
    if (deltaTicket && !ReadTicket(deltaTicket, delta, error))
        return Report(errorMessage, E_DELTA_PRINTTICKET_FORMAT, "delta ticket: " + error);
    Document result = TicketMerger::Merge(base, deltaTicket ? &delta : nullptr, static_cast<TicketScope>(scope));
    // Validate edits result in place and tells whether it had to change anything, which selects
    // the success code at the end.
    bool changed = TicketValidator(*session->capabilities).Validate(result);
    DocumentWriter writer;
    // Declarations from both inputs are added before Write, as the merged ticket can hold names
    // from either.
    writer.AddDeclarations(base);
    if (deltaTicket) writer.AddDeclarations(delta);
    hr = WriteAll(resultTicket, writer.Write(result));
    if (FAILED(hr)) return hr;
    // Both are success codes, so SUCCEEDED alone does not show whether the ticket was altered.
    return changed ? S_PT_CONFLICT_RESOLVED : S_PT_NO_CONFLICT;
}

HRESULT DefaultPrintTicketProvider::GetPrintCapabilities(HPTPROVIDER provider, IStream* printTicket,
                                                         IStream* capabilities, BSTR* errorMessage)
{
    if (errorMessage) *errorMessage = nullptr;
    std::shared_ptr<const Session> session;
    HRESULT hr = Find(provider, session);
    if (FAILED(hr)) return hr;
    if (!capabilities) return E_POINTER;
    std::string bytes, error;
    // The ticket is read in full even if an answer is already kept, because its exact bytes are
    // part of the lookup key.
    if (printTicket && !DocumentReader::ReadStream(printTicket, bytes, error))
        return Report(errorMessage, E_PRINTTICKET_FORMAT, "ticket: " + error);
    std::string answer;
    if (!FindAnswer(session->capabilities, printTicket != nullptr, bytes, answer)) {
        Document ticket;
        // Parsing happens only on a miss; a hit means the same bytes were parsed successfully
        // before. Malformed tickets return here and are never kept.
        if (printTicket && !DocumentReader::Parse(bytes, ElementKind::PrintTicket, ticket, error))
            return Report(errorMessage, E_PRINTTICKET_FORMAT, "ticket: " + error);
        DocumentWriter writer;
        writer.AddDeclarations(*session->capabilities);
        answer = writer.Write(CapabilitiesBuilder(*session->capabilities).Build(printTicket ? &ticket : nullptr));
        // Kept before writing, so a failing output stream does not cost the next caller the work.
        // bytes is moved from and must not be used afterwards.
        KeepAnswer(session->capabilities, printTicket != nullptr, std::move(bytes), answer);
    }
    return WriteAll(capabilities, answer);
}

bool DefaultPrintTicketProvider::FindAnswer(const std::shared_ptr<const Document>& description, bool hasTicket,
                                            const std::string& ticket, std::string& answer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_answers.begin(); it != m_answers.end(); ++it) {
        // Descriptions are compared by pointer, so a reparsed file never matches old answers; each
        // entry's shared_ptr also stops the address from being reused. hasTicket separates no
        // ticket from an empty one. Tickets differing only in whitespace count as different.
        if (it->description != description || it->hasTicket != hasTicket || it->ticket != ticket) continue;
        answer = it->answer;
        // Moving a hit to the front keeps the list in order of last use, and splice does so
        // without copying the strings.
        m_answers.splice(m_answers.begin(), m_answers, it);
        return true;
    }
    return false;
}

void DefaultPrintTicketProvider::KeepAnswer(const std::shared_ptr<const Document>& description, bool hasTicket,
                                            std::string ticket, const std::string& answer)
{
    // The limit applies to ticket and answer together, for one entry; larger ones are simply built
    // again each time.
    if (ticket.size() + answer.size() > kKeptAnswerBytes) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_answers.push_front(CapabilitiesAnswer{description, hasTicket, std::move(ticket), answer});
    // One entry is added per call, so dropping one from the back, the least recently used, is
    // enough to keep the bound. Two threads that miss at once may both add the same answer, which
    // only takes up a slot.
    if (m_answers.size() > kKeptAnswers) m_answers.pop_back();
}

}  // namespace printschema
}  // namespace platform
