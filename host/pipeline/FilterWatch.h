// What the host learns about each filter while a job runs, so that a failure
// can be told in the filter's own words: the first error entry the filter
// wrote (level 2), the part it took last from its provider, and for the
// renderer the documents and pages it took, as progress lines.
#pragma once

#include <objbase.h>

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

struct IXpsDocumentProvider;

namespace host {
namespace pipeline {

class FilterWatch {
public:
    void NoteError(const std::string& text);
    void NotePart(const std::string& name);
    // The first error entry without its source position, trimmed; empty if none.
    std::string FirstError() const;
    std::string LastPart() const;

    // Error entries written on the calling thread from now on belong to this
    // filter (null: to none).
    static void Attach(FilterWatch* watch);

private:
    mutable std::mutex m_mutex;
    std::string m_firstError;
    std::string m_lastPart;
};

// Lines on a stream for the documents and pages the renderer takes
// ("DOCUMENT: 1", "PAGE: 3 1", the page's number in the job and its copies).
// For a spooler the documents are "INFO:" lines and each page names the
// copies the job asks for ("PAGE: 3 2").
class ProgressLines {
public:
    explicit ProgressLines(std::FILE* out) : m_out(out) {}
    void UseSpoolerLines(unsigned int copies)
    {
        m_spooler = true;
        m_copies = copies;
    }
    void Document();
    void Page();
    size_t Pages() const;

private:
    std::FILE* m_out;
    mutable std::mutex m_mutex;
    size_t m_documents = 0;
    size_t m_pages = 0;
    bool m_spooler = false;
    unsigned int m_copies = 1;
};

// A provider that hands out what the given one hands out and tells the watch
// (and the progress lines, when given) about each part; pageTaken, when
// given, is called after each fixed page it hands out.
IXpsDocumentProvider* WatchProvider(IUnknown* provider, FilterWatch* watch, ProgressLines* progress,
                                    std::function<void()> pageTaken = nullptr);

// An error entry without the "file(line) : " position and the "ErrorID:n(0x..)"
// of positioned entries, and without trailing line breaks.
std::string WithoutSourcePosition(const std::string& text);

// "0x88982F60 (The image is unrecognized or damaged.)"
std::string HresultText(HRESULT hr);

}  // namespace pipeline
}  // namespace host
