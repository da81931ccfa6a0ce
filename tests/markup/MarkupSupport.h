// Pages held in the host's part model, a consumer that makes new parts, the
// SAX reader run over text, and pages rendered by mutool.
#pragma once

#include "../foundation/TempFolder.h"

#include "base/utility/SafeCoInit.h"
#include "host/package/PackageWriter.h"
#include "host/parts/ContentTypes.h"
#include "host/parts/Parts.h"

#include <atlbase.h>
#include <msxml6sax.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace markuptest {

// Lets tests keep fixed pages in memory, pass them to the code under test and examine the outcome
// as markup, as SAX events or as pixels. Pages are made from text and read back as text; a
// consumer plays the next filter and supplies new empty parts, and a recording handler turns
// parser callbacks into strings. For pixels, pages are packed into a temporary file, drawn by
// mutool and loaded as a gray image. The consumer and the handler ignore reference counting, so
// the test that declares them must keep them alive while they are in use.
const host::parts::XpsFlavour Xps = host::parts::XpsFlavour::Microsoft;
const char* const FixedPageNs = "http://schemas.microsoft.com/xps/2005/06";

// Widens each byte by itself, so only ASCII text comes out right; a UTF-8 character of two bytes
// would become two wide characters.
inline std::wstring Widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// A fixed page with the given markup.
inline CComPtr<IFixedPage> MakePage(const std::string& markup, const std::wstring& uri = L"/Documents/1/Pages/1.fpage")
{
    CComPtr<IUnknown> part;
    part.Attach(host::parts::CreateContentPart(host::parts::PartKind::Page, uri, host::parts::contenttype::kFixedPage, Xps,
                                               std::make_shared<const std::string>(markup)));
    CComPtr<IFixedPage> page;
    // The query adds a reference of its own, which keeps the page alive after the local part
    // pointer is gone. If the query fails, the result is null.
    part->QueryInterface(__uuidof(IFixedPage), reinterpret_cast<void**>(&page));
    return page;
}

inline std::string Markup(IPartBase* part)
{
    std::string content;
    // A failed read is recorded as a test failure but does not stop the test, so the caller still
    // gets a string.
    EXPECT_EQ(host::parts::ReadPartContent(part, &content), S_OK);
    return content;
}

// The next filter: keeps what is sent and makes new parts.
class Consumer : public IXpsDocumentConsumer {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(IXpsDocumentConsumer)) {
            *ppv = this;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constant because the test owns the object, usually on its stack. Release
    // never deletes it, so a pointer kept by other code is valid only as long as the test's
    // variable.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // The send methods accept everything and store nothing; what a test can look at afterwards is
    // the list of requested part names.
    HRESULT STDMETHODCALLTYPE SendXpsUnknown(IUnknown*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SendXpsDocument(IXpsDocument*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SendFixedDocumentSequence(IFixedDocumentSequence*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SendFixedDocument(IFixedDocument*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SendFixedPage(IFixedPage*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE CloseSender() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetNewEmptyPart(const wchar_t* uri, REFIID riid, void** part,
                                              IPrintWriteStream** stream) override
    {
        // Recorded first and exactly as asked for, so tests also see refused requests and see
        // names without the slash that is added below.
        names.push_back(uri);
        if (refuse) return E_ACCESSDENIED;
        std::wstring name = uri;
        // Part names in a package start with a slash, so "foldwright__3.xaml" is created as
        // "/foldwright__3.xaml". The empty check comes first because name[0] would hold no real
        // character.
        if (name.empty() || name[0] != L'/') name = L"/" + name;
        return host::parts::CreateEmptyPart(name, riid, Xps, part, stream);
    }

    std::vector<std::wstring> names;
    // Set by a test to make each further request for a part fail with E_ACCESSDENIED.
    bool refuse = false;
};

// Records the SAX events as text: "start q{attrs}", "end q", "chars", ...
class RecordingHandler : public ISAXContentHandler {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (riid == __uuidof(IUnknown) || riid == __uuidof(ISAXContentHandler)) {
            *ppv = this;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // As with the consumer, the test owns the handler and the counts do nothing.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE putDocumentLocator(ISAXLocator*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE startDocument() override { return Add(L"startDocument"); }
    HRESULT STDMETHODCALLTYPE endDocument() override { return Add(L"endDocument"); }
    HRESULT STDMETHODCALLTYPE startPrefixMapping(const wchar_t* p, int cp, const wchar_t* u, int cu) override
    {
        // SAX passes strings as pointer and length with no promise of a terminating null, so every
        // string here is built from both.
        return Add(L"prefix " + std::wstring(p, size_t(cp)) + L"=" + std::wstring(u, size_t(cu)));
    }
    HRESULT STDMETHODCALLTYPE endPrefixMapping(const wchar_t* p, int cp) override
    {
        return Add(L"endprefix " + std::wstring(p, size_t(cp)));
    }
    HRESULT STDMETHODCALLTYPE startElement(const wchar_t* uri, int cu, const wchar_t* local, int cl, const wchar_t* q,
                                           int cq, ISAXAttributes* attributes) override
    {
        // The text is put together before the checks on failOn and throwOn, but it is added only
        // after them, so an element that stops the parse leaves no start event.
        std::wstring text = L"start " + std::wstring(q, size_t(cq)) + L" local=" + std::wstring(local, size_t(cl)) +
                            L" uri=" + std::wstring(uri, size_t(cu));
        int count = 0;
        attributes->getLength(&count);
        for (int i = 0; i < count; ++i) {
            const wchar_t *au, *al, *aq, *av;
            int cau, cal, caq, cav;
            attributes->getName(i, &au, &cau, &al, &cal, &aq, &caq);
            attributes->getValue(i, &av, &cav);
            text += L" [" + std::wstring(aq, size_t(caq)) + L"=" + std::wstring(av, size_t(cav)) + L"]";
        }
        // Matches the local name without prefix and stops the parse with a failure code; throwOn
        // does the same with a C++ exception, to test how that leaves the reader.
        if (failOn == std::wstring(local, size_t(cl))) return E_ABORT;
        if (throwOn == std::wstring(local, size_t(cl))) throw std::runtime_error("handler threw");
        return Add(text);
    }
    HRESULT STDMETHODCALLTYPE endElement(const wchar_t*, int, const wchar_t*, int, const wchar_t* q, int cq) override
    {
        return Add(L"end " + std::wstring(q, size_t(cq)));
    }
    HRESULT STDMETHODCALLTYPE characters(const wchar_t* c, int cc) override
    {
        return Add(L"chars " + std::wstring(c, size_t(cc)));
    }
    HRESULT STDMETHODCALLTYPE ignorableWhitespace(const wchar_t*, int) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE processingInstruction(const wchar_t* t, int ct, const wchar_t*, int) override
    {
        return Add(L"pi " + std::wstring(t, size_t(ct)));
    }
    HRESULT STDMETHODCALLTYPE skippedEntity(const wchar_t* n, int cn) override
    {
        return Add(L"skipped " + std::wstring(n, size_t(cn)));
    }

    // The events, blank character runs left out.
    std::vector<std::wstring> events;
    std::wstring failOn;
    std::wstring throwOn;

private:
    HRESULT Add(const std::wstring& text)
    {
        // The search starts at 6 to skip "chars " itself. A run of only blanks, tabs or line
        // breaks finds nothing and is dropped, and so is an empty run.
        if (text.compare(0, 6, L"chars ") == 0 && text.find_first_not_of(L" \t\r\n", 6) == std::wstring::npos)
            return S_OK;
        events.push_back(text);
        return S_OK;
    }
};

inline CComPtr<ISAXXMLReader> NewReader()
{
    CComPtr<ISAXXMLReader> reader;
    // Works only on a thread where COM is initialised, which the MarkupTest fixture provides for
    // the test's own thread.
    EXPECT_EQ(CoCreateInstance(CLSID_SAXXMLReader60, nullptr, CLSCTX_ALL, __uuidof(ISAXXMLReader),
                               reinterpret_cast<void**>(&reader)),
              S_OK);
    return reader;
}

// Parses text given as bytes through an IStream.
inline HRESULT ParseBytes(ISAXXMLReader* reader, const std::string& bytes)
{
    CComPtr<IStream> stream;
    // TRUE makes the stream free its memory when the last reference goes, so no handle has to be
    // released here.
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    ULONG written = 0;
    stream->Write(bytes.data(), ULONG(bytes.size()), &written);
    LARGE_INTEGER zero{};
    // Writing leaves the position at the end; without going back the reader would find an empty
    // document.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    VARIANT input;
    VariantInit(&input);
    input.vt = VT_UNKNOWN;
    // The raw pointer adds no reference, so the VARIANT must not be cleared; the local stream
    // pointer stays the owner until parse returns.
    input.punkVal = stream;
    return reader->parse(input);
}

// A gray rendering at 96 dpi and the box of its dark pixels.
struct Rendering {
    // Both stay 0 when the page could not be drawn, which is how callers recognise a failure.
    int width = 0, height = 0;
    // The edges are inclusive pixel positions, and -1 in all four means that the page has no dark
    // pixel.
    int left = -1, top = -1, right = -1, bottom = -1;
    std::vector<unsigned char> pixels;
    // One byte per pixel, row after row. The position is not checked, so x and y must lie inside
    // the image.
    bool Dark(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)] < 128; }
};

// Renders the pages as one document with mutool; page is 1-based.
inline Rendering Render(const std::vector<IFixedPage*>& pages, int page)
{
    using host::package::SentKind;
    std::vector<host::package::SentPart> sent;
    CComPtr<IUnknown> sequence, document;
    sequence.Attach(host::parts::CreateDocumentSequence(L"/FixedDocumentSequence.fdseq", Xps));
    document.Attach(host::parts::CreateFixedDocument(L"/Documents/1/FixedDocument.fdoc", Xps));
    // The package is written in the order of this list: the sequence first, then the document,
    // then its pages.
    sent.push_back({SentKind::Sequence, sequence});
    sent.push_back({SentKind::Document, document});
    // The smart pointer adds its own reference, so the caller's pages remain the caller's.
    for (IFixedPage* p : pages) sent.push_back({SentKind::Page, CComPtr<IUnknown>(p)});
    TempFolder folder;
    std::filesystem::path xps = folder.Write("out.xps", host::package::WritePackage(sent, "out.xps"));
    std::filesystem::path pgm = folder.Path() / "page.pgm";
    // At 96 dpi one page unit is one pixel, so a page 816 units wide gives an image 816 pixels
    // wide. The quotes keep paths with spaces in one piece.
    std::string command = "mutool draw -q -r 96 -c gray -o '" + pgm.string() + "' '" + xps.string() + "' " +
                          std::to_string(page) + " >/dev/null 2>&1";
    Rendering result;
    // Any failure, including a missing mutool, returns the untouched result with width 0 and no
    // pixels.
    if (std::system(command.c_str()) != 0) return result;
    std::ifstream file(pgm, std::ios::binary);
    std::string magic;
    int max = 0;
    file >> magic >> result.width >> result.height >> max;
    // Exactly one whitespace byte separates the header from the binary data; if it stayed, all
    // pixels would be shifted by one.
    file.get();
    result.pixels.resize(size_t(result.width) * size_t(result.height));
    file.read(reinterpret_cast<char*>(result.pixels.data()), std::streamsize(result.pixels.size()));
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x) {
            if (!result.Dark(x, y)) continue;
            // Left and top start at -1, which is below every position, so the first dark pixel
            // needs the extra test. For right and bottom the comparison alone is enough.
            if (result.left < 0 || x < result.left) result.left = x;
            if (result.top < 0 || y < result.top) result.top = y;
            if (x > result.right) result.right = x;
            if (y > result.bottom) result.bottom = y;
        }
    return result;
}

class MarkupTest : public ::testing::Test {
protected:
    // As a member it is created before the test body and destroyed after it, so pointers local to
    // the body are released while COM is still up.
    base::utility::SafeCoInit m_com;
};

}  // namespace markuptest
