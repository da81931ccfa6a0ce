// The printer stream does not depend on how many threads work on a page: each
// corpus document through the embedded default pipeline with --jobs 1 and
// with the default (the rasterization service rendering bands ahead) gives the
// same bytes, but for the PJL date and time lines. To keep the run short under
// the sanitizers every document is cut to the first page of each of its
// fixed documents (at 600 dpi, five bands a page).
#include "Corpus.h"
#include "TestSupport.h"

#include "host/package/PackageReader.h"
#include "host/package/PackageWriter.h"
#include "host/pipeline/Channels.h"

#include <gtest/gtest.h>

#include <memory>

namespace hosttest {
namespace {

using host::package::SentKind;

// The package with only the first page of each fixed document; the bytes
// unchanged when they are no package the host reads.
std::string FirstPageOfEachDocument(const std::string& bytes)
{
    host::package::Package package;
    try {
        package = host::package::ReadPackage(std::make_shared<const std::string>(bytes), "corpus file",
                                             host::package::ReadOptions());
    } catch (const host::package::PackageError&) {
        return bytes;
    }
    std::vector<host::package::SentPart> kept;
    bool pageTaken = false;
    for (const CComPtr<IUnknown>& part : package.parts) {
        const SentKind kind = host::package::KindOf(part);
        if (kind == SentKind::Document) pageTaken = false;
        if (kind == SentKind::Page && pageTaken) continue;
        if (kind == SentKind::Page) pageTaken = true;
        kept.push_back(host::package::SentPart{kind, part});
    }
    return host::package::WritePackage(kept, "corpus file");
}

// The stream without the lines "@PJL COMMENT DATE=..." and "@PJL COMMENT TIME=...".
std::string WithoutDateAndTime(std::string stream)
{
    for (const char* key : {"@PJL COMMENT DATE=", "@PJL COMMENT TIME="}) {
        for (size_t at = stream.find(key); at != std::string::npos; at = stream.find(key, at)) {
            const size_t end = stream.find('\n', at);
            stream.erase(at, end == std::string::npos ? std::string::npos : end + 1 - at);
        }
    }
    return stream;
}

TEST(ThreadedOutputTest, EveryCorpusDocumentPrintsTheSameWithOneThreadAndWithMany)
{
    BRIX_REQUIRE_CORPUS();
    TempFolder folder;
    for (const auto& file : corpus::Files()) {
        const std::string name = file.filename().string();
        SCOPED_TRACE(name);
        const std::string input = folder.File("in-" + name);
        WriteFile(input, FirstPageOfEachDocument(ReadFile(file.string())));
        RunResult outputs[2];
        std::string streams[2];
        const std::vector<std::string> jobs[2] = {{"--jobs", "1"}, {}};
        for (int i = 0; i < 2; ++i) {
            std::vector<std::string> argv = {XPSPIPE_PATH, "--modules", BRIX_BINARY_DIR "/modules", "--replace"};
            argv.insert(argv.end(), jobs[i].begin(), jobs[i].end());
            const std::string output = folder.File("out.prn");  // one name, so the reports compare
            argv.push_back(input);
            argv.push_back(output);
            outputs[i] = RunProgram(argv, folder.Path());
            if (outputs[i].exitCode == 0) streams[i] = WithoutDateAndTime(ReadFile(output));
        }
        EXPECT_EQ(outputs[0].exitCode, outputs[1].exitCode) << outputs[0].err << outputs[1].err;
        // What the renderer reports is the same too, whatever was drawn ahead.
        EXPECT_EQ(outputs[0].err, outputs[1].err);
        EXPECT_TRUE(streams[0] == streams[1]) << streams[0].size() << " and " << streams[1].size() << " bytes";
        if (outputs[0].exitCode == 0) {
            EXPECT_NE(streams[0].find("@PJL ENTER LANGUAGE=BRIX"), std::string::npos);
        }
    }
}

// The renderer's channel from a byte hop names the page after the one just
// taken, and says when that one was the last, so that the rasterization
// service draws nothing more ahead.
TEST(ThreadedOutputTest, PackageChannelNamesTheNextPageAndTellsTheLast)
{
    BRIX_REQUIRE_CORPUS();
    auto bytes = std::make_shared<const std::string>(
        ReadFile((corpus::Folder() / "presentation-3slides-4x3.xps").string()));
    std::vector<std::string> failures;
    auto channel = host::pipeline::CreateBytesToParts(
        host::pipeline::CreateInputBytes(bytes), "input",
        [&failures](const std::string&, HRESULT, const std::string& text) { failures.push_back(text); });
    CComPtr<IXpsDocumentProvider> provider;
    ASSERT_EQ(S_OK, channel->Reader()->QueryInterface(IID_IXpsDocumentProvider, reinterpret_cast<void**>(&provider)));
    EXPECT_FALSE(channel->LastFixedPageTaken()) << "nothing read yet";
    int pages = 0;
    for (;;) {
        CComPtr<IUnknown> part;
        ASSERT_EQ(S_OK, provider->GetXpsPart(&part.p));
        if (!part) break;
        if (host::package::KindOf(part) != SentKind::Page) continue;
        ++pages;
        CComPtr<IFixedPage> next;
        next.Attach(channel->NextFixedPage());
        EXPECT_EQ(pages < 3, next != nullptr) << "page " << pages;
        EXPECT_EQ(pages == 3, channel->LastFixedPageTaken()) << "page " << pages;
    }
    EXPECT_EQ(3, pages);
    EXPECT_TRUE(channel->LastFixedPageTaken());
    EXPECT_TRUE(failures.empty());
}

TEST(ThreadedOutputTest, JobsTakesANumberFromOneUp)
{
    TempFolder folder;
    for (const char* jobs : {"0", "-2", "two", "", "1025"}) {
        RunResult result = RunProgram({XPSPIPE_PATH, "--jobs", jobs, folder.File("in.xps"), folder.File("out.prn")},
                                      folder.Path());
        EXPECT_EQ(result.exitCode, 2) << jobs;
        EXPECT_NE(result.err.find("--jobs needs a number"), std::string::npos) << jobs;
    }
}

}  // namespace
}  // namespace hosttest
