/*
 * Records what a filter does while it runs and turns it into text for progress and failure
 * messages. A provider wrapped around the filter's own passes parts through and notes the name of
 * each part that has one, while a diagnostic observer sends error entries to the watch attached to
 * the calling thread. Watches and progress lines are locked, since they can be read from a thread
 * other than the one that fills them. The text helpers strip source positions and format result
 * codes.
 */
#include "host/pipeline/FilterWatch.h"

#include "base/exception/HresultError.h"
#include "host/package/PackageWriter.h"
#include "host/package/PartName.h"
#include "host/parts/ComObject.h"

#include <filterpipeline.h>
#include <oleauto.h>
#include <platform/Diagnostics.h>

#include <atlbase.h>


namespace host {
namespace pipeline {

namespace {

// Set per thread, so filters running at the same time on their own threads do not receive each
// other's errors. Entries from a thread with no watch are dropped here.
thread_local FilterWatch* t_watch = nullptr;

void ObserveDiagnostic(int, const std::string& text)
{
    if (t_watch) t_watch->NoteError(text);
}

template <class I>
bool UriOf(IUnknown* part, std::string* name)
{
    CComPtr<I> typed;
    BSTR uri = nullptr;
    if (FAILED(part->QueryInterface(__uuidof(I), reinterpret_cast<void**>(&typed))) || FAILED(typed->GetUri(&uri)))
        return false;
    // A part may answer with a null name; the caller's string then stays as it was, and
    // SysFreeString accepts null.
    if (uri) *name = package::Narrow(uri);
    SysFreeString(uri);
    return true;
}

// The part name of a part, a fixed document or the sequence; empty for the
// XPS document, which has none.
std::string NameOf(IUnknown* part)
{
    std::string name;
    // Stops at the first interface that yields a name; if none does, the name stays empty.
    UriOf<IPartBase>(part, &name) || UriOf<IFixedDocument>(part, &name) || UriOf<IFixedDocumentSequence>(part, &name);
    return name;
}

class WatchedProvider : public parts::ComObject<IXpsDocumentProvider> {
public:
    WatchedProvider(IXpsDocumentProvider* provider, FilterWatch* watch, ProgressLines* progress,
                    std::function<void()> pageTaken)
        : m_provider(provider), m_watch(watch), m_progress(progress), m_pageTaken(std::move(pageTaken))
    {
    }
    HRESULT STDMETHODCALLTYPE GetXpsPart(IUnknown** part) override
    {
        HRESULT hr = m_provider->GetXpsPart(part);
        // Failures, other success codes and a null part go back unchanged and are not counted.
        if (hr != S_OK || !part || !*part) return hr;
        std::string name = NameOf(*part);
        if (!name.empty()) m_watch->NotePart(name);
        const package::SentKind kind = package::KindOf(*part);
        if (m_progress && kind == package::SentKind::Document) m_progress->Document();
        if (kind == package::SentKind::Page) {
            if (m_progress) m_progress->Page();
            // Runs after the inner provider has given up this page, so a look at its channel finds
            // the page that follows.
            if (m_pageTaken) m_pageTaken();
        }
        return hr;
    }

protected:
    void* Lookup(REFIID riid) override
    {
        return riid == IID_IXpsDocumentProvider ? static_cast<IXpsDocumentProvider*>(this) : nullptr;
    }

private:
    CComPtr<IXpsDocumentProvider> m_provider;
    // The watch and the progress lines are not owned and must outlive this provider; progress may
    // be null.
    FilterWatch* m_watch;
    ProgressLines* m_progress;
    std::function<void()> m_pageTaken;
};

}  // namespace

void FilterWatch::NoteError(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Later errors are often consequences of the first, so they do not replace it.
    if (m_firstError.empty()) m_firstError = WithoutSourcePosition(text);
}

void FilterWatch::NotePart(const std::string& name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastPart = name;
}

std::string FilterWatch::FirstError() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_firstError;
}

std::string FilterWatch::LastPart() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastPart;
}

void FilterWatch::Attach(FilterWatch* watch)
{
    // The observer is installed once for the process, on the first call from any thread; the
    // static's initialization is thread-safe. Later calls only change the thread's watch.
    static const bool observing = (platform::SetDiagnosticObserver(&ObserveDiagnostic), true);
    (void)observing;
    t_watch = watch;
}

void ProgressLines::Document()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_spooler)
        std::fprintf(m_out, "INFO: Printing document %zu\n", ++m_documents);
    else
        std::fprintf(m_out, "DOCUMENT: %zu\n", ++m_documents);
    // Flushed at once, so that whoever reads the stream sees the line while the job is still
    // running.
    std::fflush(m_out);
}

void ProgressLines::Page()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::fprintf(m_out, "PAGE: %zu %u\n", ++m_pages, m_spooler ? m_copies : 1u);
    std::fflush(m_out);
}

size_t ProgressLines::Pages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pages;
}

IXpsDocumentProvider* WatchProvider(IUnknown* provider, FilterWatch* watch, ProgressLines* progress,
                                    std::function<void()> pageTaken)
{
    CComPtr<IXpsDocumentProvider> source;
    if (!provider || FAILED(provider->QueryInterface(IID_IXpsDocumentProvider, reinterpret_cast<void**>(&source))))
        return nullptr;
    return parts::NewObject<WatchedProvider>(source.p, watch, progress, std::move(pageTaken));
}

std::string WithoutSourcePosition(const std::string& text)
{
    std::string plain = text;
    // "file(line) : " of the first line.
    size_t end = plain.find(") : ");
    size_t open = end == std::string::npos ? end : plain.rfind('(', end);
    // Cuts only when digits alone fill the brackets on the first line. In "a.cpp(12) : Bad", open
    // is 5 and end is 8, so 12 characters go and "Bad" remains; "f(x) : Bad" is kept whole.
    if (open != std::string::npos && end > open + 1 && plain.find('\n') > end &&
        plain.find_first_not_of("0123456789", open + 1) == end)
        plain.erase(0, end + 4);
    // "ErrorID:n(0x...) " of positioned entries.
    if (plain.compare(0, 8, "ErrorID:") == 0) {
        // Runs on what the first cut left, so an entry with both prefixes loses both:
        // "ErrorID:5(0x80004005) Bad" becomes "Bad".
        size_t close = plain.find(") ");
        if (close != std::string::npos) plain.erase(0, close + 2);
    }
    while (!plain.empty() && (plain.back() == '\n' || plain.back() == '\r' || plain.back() == ' ')) plain.pop_back();
    return plain;
}

std::string HresultText(HRESULT hr)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", unsigned(hr));
    std::string text = base::exception::HresultError::SystemMessage(hr);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return std::string(code) + " (" + text + ")";
}

}  // namespace pipeline
}  // namespace host
