// The package reader and writer on packages built here.
#include "TestSupport.h"

#include "host/package/PackageReader.h"
#include "host/package/PackageWriter.h"
#include "host/package/PartName.h"
#include "host/pipeline/PipelineConfig.h"

#include <gtest/gtest.h>

namespace hosttest {
namespace {

using namespace host::package;
using host::parts::Bytes;

// The reader and the part factory take their bytes through a shared pointer, so parts can refer to
// them after the caller's string is gone.
Bytes Share(const std::string& bytes)
{
    return std::make_shared<const std::string>(bytes);
}

// Yields null when the part lacks the interface. The result code is dropped on purpose, as the
// tests use that null to tell a page from a document.
template <class I>
CComPtr<I> As(IUnknown* part)
{
    CComPtr<I> result;
    part->QueryInterface(__uuidof(I), reinterpret_cast<void**>(&result));
    return result;
}

// EXPECT is used because ASSERT returns without a value and so does not compile in a function that
// returns a string.
std::string Content(IPartBase* part)
{
    std::string content;
    EXPECT_EQ(host::parts::ReadPartContent(part, &content), S_OK);
    return content;
}

// CComBSTR frees the string that GetUri allocates, after Narrow has made the result from it.
std::string Uri(IPartBase* part)
{
    CComBSTR uri;
    part->GetUri(&uri);
    return Narrow(uri.m_str);
}

TEST(PackageReader, ReadsTheStructureInSendOrderWithTicketsAndSharedResources)
{
    PackageSpec spec;
    // The first page is stored as two pieces, which the reader has to join before the page content
    // can end in its closing tag.
    spec.interleaveFirstPage = true;
    Package package = ReadPackage(Share(MakeXps(spec)), "test.xps", ReadOptions());
    // Seven parts are the package, the sequence, two documents and three pages.
    ASSERT_EQ(package.parts.size(), 7u);
    EXPECT_EQ(package.documentCount, 2u);
    EXPECT_EQ(package.pageCount, 3u);
    EXPECT_TRUE(As<IXpsDocument>(package.parts[0]));
    CComPtr<IFixedDocumentSequence> sequence = As<IFixedDocumentSequence>(package.parts[1]);
    ASSERT_TRUE(sequence);
    CComPtr<IPartPrintTicket> jobTicket;
    ASSERT_EQ(sequence->GetPrintTicket(&jobTicket), S_OK);
    // The ticket builder writes the scope word into an XML comment, so finding "job" or "page"
    // tells which ticket was attached.
    EXPECT_NE(Content(jobTicket).find("job"), std::string::npos);
    // One letter for each index of the part list: package, sequence, document, two pages,
    // document, page. The loop starts at 2 because the first two were checked above.
    const char* kinds = "XSDPPDP";
    for (size_t i = 2; i < package.parts.size(); ++i)
        EXPECT_EQ(bool(As<IFixedPage>(package.parts[i])), kinds[i] == 'P') << i;
    // Index 3 is the first page of document 1 and index 6 the only page of document 2, so the
    // image comparison below crosses a document boundary.
    CComPtr<IFixedPage> first = As<IFixedPage>(package.parts[3]), third = As<IFixedPage>(package.parts[6]);
    EXPECT_EQ(Uri(first), "/Documents/1/Pages/1.fpage");
    EXPECT_NE(Content(first).find("</FixedPage>"), std::string::npos);  // pieces joined
    CComPtr<IUnknown> imageOfFirst, imageOfThird;
    ASSERT_EQ(first->GetPagePart(L"/Resources/image.png", &imageOfFirst), S_OK);
    ASSERT_EQ(third->GetPagePart(L"/Resources/image.png", &imageOfThird), S_OK);
    // Equal pointers, not just equal bytes: an image used by several pages must become a single
    // part.
    EXPECT_EQ(imageOfFirst.p, imageOfThird.p);
    EXPECT_TRUE(As<IPartImage>(imageOfFirst));
    CComPtr<IPartPrintTicket> pageTicket;
    ASSERT_EQ(first->GetPrintTicket(&pageTicket), S_OK);
    EXPECT_NE(Content(pageTicket).find("page"), std::string::npos);
}

TEST(PackageReader, PartWithoutTicketHasNone)
{
    PackageSpec spec;
    spec.tickets = false;
    Package package = ReadPackage(Share(MakeXps(spec)), "test.xps", ReadOptions());
    CComPtr<IPartPrintTicket> ticket;
    // Having no ticket is reported as a failure code, not as success with a null pointer.
    EXPECT_EQ(As<IFixedDocument>(package.parts[2])->GetPrintTicket(&ticket), HRESULT_FROM_WIN32(ERROR_NOT_FOUND));
}

// Only PackageError is caught, so another exception type escapes and fails the test. The message
// must name the input as well as the problem.
void ExpectError(const std::string& bytes, const std::string& problem, const ReadOptions& options = ReadOptions())
{
    try {
        ReadPackage(Share(bytes), "bad.xps", options);
        ADD_FAILURE() << "no error for " << problem;
    } catch (const PackageError& error) {
        EXPECT_NE(std::string(error.what()).find("bad.xps: "), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find(problem), std::string::npos) << error.what();
    }
}

TEST(PackageReader, LargePartsAreRefusedBeforeTheyAreHeld)
{
    std::vector<ZipEntry> entries = MakeXpsEntries(PackageSpec());
    // Three MiB of zeros pack into a tiny archive, so the limits must act on the unpacked size;
    // the size of the archive would reveal nothing.
    for (ZipEntry& entry : entries)
        if (entry.name == "Resources/image.png") entry.bytes = std::string(3 << 20, '\0');  // compresses to little
    ReadOptions options;
    options.limits.maxPartBytes = 1 << 20;
    ExpectError(MakeZip(entries), "larger than the host accepts", options);
    // Fresh options drop the lowered limit of 1 MiB per part, so this time the total of 2 MiB is
    // what the 3 MiB image exceeds.
    options = ReadOptions();
    options.limits.maxTotalBytes = 2 << 20;
    ExpectError(MakeZip(entries), "larger than the host accepts", options);
}

TEST(PackageReader, BrokenPiecesAndNamesAreRefused)
{
    // The first case leaves a gap at piece 1, the second has no piece marked last, the third
    // climbs with ".." and the fourth holds one backslash, written doubled in the literal.
    struct Case {
        std::vector<ZipEntry> extra;
        const char* problem;
    } cases[] = {
        {{{"Extra/a.bin/[0].piece", "a"}, {"Extra/a.bin/[2].last.piece", "c"}}, "missing or duplicate pieces"},
        {{{"Extra/b.bin/[0].piece", "a"}, {"Extra/b.bin/[1].piece", "b"}}, "exactly one last piece"},
        {{{"Extra/../../evil", "x"}}, "invalid part name"},
        {{{"Extra/back\\slash", "x"}}, "invalid part name"},
    };
    for (const Case& c : cases) {
        std::vector<ZipEntry> entries = MakeXpsEntries(PackageSpec());
        // No page refers to the extra entries. They are refused all the same, so names and pieces
        // are checked for the whole archive and not just for parts in use.
        entries.insert(entries.end(), c.extra.begin(), c.extra.end());
        ExpectError(MakeZip(entries), c.problem);
    }
}

TEST(PackageReader, StructuralReferencesMustResolve)
{
    std::vector<ZipEntry> entries = MakeXpsEntries(PackageSpec());
    for (ZipEntry& entry : entries)
        if (entry.name == "FixedDocumentSequence.fdseq")
            entry.bytes = "<FixedDocumentSequence xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"
                          "<DocumentReference Source=\"http://example.invalid/x.fdoc\"/></FixedDocumentSequence>";
    ExpectError(MakeZip(entries), "points outside the package");
    // The entries are built anew, otherwise the outside reference of the first case would still be
    // there and raise its own error.
    entries = MakeXpsEntries(PackageSpec());
    for (ZipEntry& entry : entries)
        if (entry.name == "Documents/2/FixedDocument.fdoc")
            entry.bytes = "<FixedDocument xmlns=\"http://schemas.microsoft.com/xps/2005/06\">"
                          "<PageContent Source=\"/Documents/1/Pages/1.fpage\"/></FixedDocument>";
    // Document 1 already lists this page, so the reference from document 2 is the second one.
    ExpectError(MakeZip(entries), "referenced more than once");
}

TEST(PartNames, ResolveReferences)
{
    // In the second row the base folder is /Documents/1/Pages, and three ".." steps lead exactly
    // to the root. From /a.fpage a single step already leaves the package. The rows with percent
    // signs hide ".." and a slash behind escapes, which must not slip past the check.
    struct Case {
        const char* source;
        const char* reference;
        const char* resolved;  // null: refused
    } cases[] = {
        {"/Documents/1/FixedDocument.fdoc", "Pages/1.fpage", "/Documents/1/Pages/1.fpage"},
        {"/Documents/1/Pages/1.fpage", "../../../Resources/a.png", "/Resources/a.png"},
        {"/Documents/1/Pages/1.fpage", "/Resources/a.png#frag", "/Resources/a.png"},
        {"/a.fpage", "../b.png", nullptr},
        {"/a.fpage", "file:///etc/passwd", nullptr},
        {"/a.fpage", "//host/share/x", nullptr},
        {"/a.fpage", "C:\\x.png", nullptr},
        {"/a.fpage", "%2e%2e/x.png", nullptr},
        {"/a.fpage", "x%2Fy.png", nullptr},
    };
    for (const Case& c : cases) {
        std::string resolved, why;
        bool ok = ResolveReference(c.source, c.reference, &resolved, &why);
        EXPECT_EQ(ok, c.resolved != nullptr) << c.reference << ": " << why;
        // The path is compared only when acceptance was both expected and given, which also keeps
        // the null of a refused row out of the comparison.
        if (ok && c.resolved) {
            EXPECT_EQ(resolved, c.resolved);
        }
    }
}

// The output's structure is what was sent, in send order.
TEST(PackageWriter, RebuildsTheStructureFromWhatWasSent)
{
    Package input = ReadPackage(Share(MakeXps(PackageSpec())), "in.xps", ReadOptions());
    // sequence, first document, then the second document's page before the first's pages
    std::vector<SentPart> sent = {{SentKind::Sequence, input.parts[1]},
                                  {SentKind::Document, input.parts[2]},
                                  {SentKind::Page, input.parts[6]},
                                  {SentKind::Page, input.parts[3]}};
    // Reading the written bytes back tests the writer through the reader, so the structure is
    // checked and not the exact bytes.
    Package output = ReadPackage(Share(WritePackage(sent, "out.xps")), "out.xps", ReadOptions());
    // The second document was not sent, so its page belongs to the document sent before it: one
    // document with two pages.
    ASSERT_EQ(output.documentCount, 1u);
    ASSERT_EQ(output.pageCount, 2u);
    // The page keeps the name it had in the input, although it now sits in another document; names
    // are not renumbered.
    EXPECT_EQ(Uri(As<IFixedPage>(output.parts[3])), "/Documents/2/Pages/1.fpage");
    EXPECT_EQ(Uri(As<IFixedPage>(output.parts[4])), "/Documents/1/Pages/1.fpage");
    EXPECT_EQ(Content(As<IFixedPage>(output.parts[4])), Content(As<IFixedPage>(input.parts[3])));
    CComPtr<IPartPrintTicket> ticket;
    ASSERT_EQ(As<IFixedPage>(output.parts[3])->GetPrintTicket(&ticket), S_OK);
    CComPtr<IPartPrintTicket> original;
    ASSERT_EQ(As<IFixedPage>(input.parts[6])->GetPrintTicket(&original), S_OK);
    // The page's ticket travels with the page part and needs no entry of its own in the sent list.
    EXPECT_EQ(Content(ticket), Content(original));
    CComPtr<IPartPrintTicket> jobTicket;
    EXPECT_EQ(As<IFixedDocumentSequence>(output.parts[1])->GetPrintTicket(&jobTicket), S_OK);
}

TEST(PackageWriter, RefusesUnsafeAndClashingNames)
{
    CComPtr<IUnknown> bad;
    // Attach takes over the reference that the factory returns; plain assignment would add a
    // second one that nobody releases.
    bad.Attach(host::parts::CreateContentPart(host::parts::PartKind::Page, L"/x\\..\\evil.fpage",
                                              host::parts::contenttype::kFixedPage, host::parts::XpsFlavour::Microsoft,
                                              Share("<FixedPage/>")));
    // Creating a part under this name succeeds, so it is the writer that must refuse it.
    EXPECT_THROW(WritePackage({{SentKind::Page, bad}}, "out.xps"), PackageError);
    CComPtr<IUnknown> one, two;
    one.Attach(host::parts::CreateContentPart(host::parts::PartKind::Page, L"/p.fpage", host::parts::contenttype::kFixedPage,
                                              host::parts::XpsFlavour::Microsoft, Share("one")));
    two.Attach(host::parts::CreateContentPart(host::parts::PartKind::Page, L"/P.fpage", host::parts::contenttype::kFixedPage,
                                              host::parts::XpsFlavour::Microsoft, Share("two")));
    // The names /p.fpage and /P.fpage differ only in case, and part names in a package are
    // equivalent regardless of case.
    EXPECT_THROW(WritePackage({{SentKind::Page, one}, {SentKind::Page, two}}, "out.xps"), PackageError);
}

TEST(PipelineConfig, RefusesModulePathsAndUnknownForms)
{
    // The first identifier stands for bytes on the input side and the second for bytes on the
    // output side, as in the driver folders the test support writes.
    const std::string good = "{4d47a67c-66cc-4430-850e-daf466fe5bc4}", out = "{65bb7f1b-371e-4571-8ac7-912f510c1a38}";
    auto config = [&](const std::string& dll, const std::string& input) {
        return "<Filters><Filter dll=\"" + dll + "\" clsid=\"{1036F640-4F13-48A7-B9AA-F7F5A67621C6}\" name=\"f\">"
               "<Input guid=\"" + input + "\"/><Output guid=\"" + out + "\"/></Filter></Filters>";
    };
    // The unchanged form must parse first, which proves that the errors below come from the one
    // value each of them alters.
    EXPECT_EQ(host::pipeline::ParsePipelineConfig(config("libf.so", good), "c.xml").size(), 1u);
    EXPECT_THROW(host::pipeline::ParsePipelineConfig(config("../libf.so", good), "c.xml"), host::pipeline::ConfigError);
    EXPECT_THROW(host::pipeline::ParsePipelineConfig(config("/tmp/libf.so", good), "c.xml"), host::pipeline::ConfigError);
    // An identifier of the output side is unknown as an input, even though it is valid in the
    // Output element.
    EXPECT_THROW(host::pipeline::ParsePipelineConfig(config("libf.so", out), "c.xml"), host::pipeline::ConfigError);
}

TEST(PipelineConfig, EmbeddedDefaultPackageListsTheFiveFilters)
{
    std::vector<host::pipeline::FilterConfig> filters =
        host::pipeline::ReadPipelineConfig(BRIX_SOURCE_DIR "/driver/default/brix-pipelineconfig.xml");
    // The size is asserted before front and back are used, since both are undefined on an empty
    // list.
    ASSERT_EQ(filters.size(), 5u);
    EXPECT_EQ(filters.front().module, "libsheetguard.so");
    EXPECT_EQ(filters.back().module, "libinkforge.so");
}

}  // namespace
}  // namespace hosttest
