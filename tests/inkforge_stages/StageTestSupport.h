// A recording end of the raster chain and small page helpers for the stage
// tests.
#pragma once

#include "inkforge/rasterfilter/IRasterFilter.h"
#include "inkforge/rasterfilter/PageConfiguration.h"
#include "inkforge/rasterfilter/RasterImage.h"
#include "inkforge/rasterfilter/RasterInformation.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace stages_test {

typedef std::vector<std::uint8_t> Bytes;

// One block as the next link saw it.
struct Block {
    // Only the description is kept here, copied from the image; the bytes go into data, so the
    // record stays valid after the sender reuses its buffer.
    base::imaging::RasterInformation information;
    Bytes data;
};

// One page as the next link saw it.
struct Page {
    base::imaging::RasterInformation information;
    inkforge::rasterfilter::PageConfiguration configuration;
    std::vector<Block> blocks;
    bool ended = false;

    // Joins the blocks from firstBlock on, so Data(1) leaves out a leading block such as a header.
    // An index past the end gives an empty result.
    Bytes Data(std::size_t firstBlock = 0) const
    {
        Bytes all;
        for (std::size_t i = firstBlock; i < blocks.size(); ++i)
            all.insert(all.end(), blocks[i].data.begin(), blocks[i].data.end());
        return all;
    }
};

// Records every call; answers with the configured result.
class RecordingFilter : public inkforge::rasterfilter::IRasterFilter {
public:
    bool StartDocument() override
    {
        ++documentsStarted;
        return result;
    }
    bool StartPage(base::imaging::IRasterInformation* pInformation,
                   inkforge::rasterfilter::IPageConfiguration* pPageConfiguration) override
    {
        // The bare pointers serve to compare addresses later and may dangle once the caller's
        // objects are gone. The page below holds copies, which stay readable. Both arguments are
        // dereferenced, so neither may be null.
        lastInformation = pInformation;
        lastConfiguration = pPageConfiguration;
        pages.push_back(Page{base::imaging::RasterInformation(*pInformation),
                             inkforge::rasterfilter::PageConfiguration(*pPageConfiguration), {}, false});
        return result;
    }
    bool WriteRasterBlock(base::imaging::IRasterImage* pImage) override
    {
        lastImage = pImage;
        Block block{base::imaging::RasterInformation(*pImage), {}};
        // A block without a data pointer is recorded with empty data, whatever size it declares.
        if (pImage->GetData()) block.data.assign(pImage->GetData(), pImage->GetData() + pImage->GetDataSize());
        // Blocks that arrive before the first page are kept apart. A block sent after EndPage
        // still joins the last page, as ended is not looked at.
        if (pages.empty()) orphanBlocks.push_back(block);
        else pages.back().blocks.push_back(block);
        return result;
    }
    bool EndPage() override
    {
        // An end without a page is still counted, so unmatched calls show up in pagesEnded.
        if (!pages.empty()) pages.back().ended = true;
        ++pagesEnded;
        return result;
    }
    bool EndDocument() override
    {
        ++documentsEnded;
        return result;
    }

    // The one answer for all calls. It is given after the recording, so calls answered with false
    // are recorded too.
    bool result = true;
    int documentsStarted = 0;
    int documentsEnded = 0;
    int pagesEnded = 0;
    std::vector<Page> pages;
    std::vector<Block> orphanBlocks;
    base::imaging::IRasterInformation* lastInformation = nullptr;
    inkforge::rasterfilter::IPageConfiguration* lastConfiguration = nullptr;
    base::imaging::IRasterImage* lastImage = nullptr;
};

// Sets each property explicitly, so that tests can see whether a stage hands them on. The page
// number is the index plus one: 4 for the default index 3.
inline inkforge::rasterfilter::PageConfiguration SamplePageConfiguration(std::uint32_t index = 3)
{
    inkforge::rasterfilter::PageConfiguration configuration;
    configuration.SetPageIndex(index);
    configuration.SetDuplexMode(2);
    configuration.SetBlankPage(true);
    inkforge::rasterfilter::PaperInfo paper = {2100, 2970, 1, 1, 2};
    configuration.SetPaperInfo(&paper);
    configuration.SetMediaSizeId(9);
    return configuration;
}

// Points the system's temporary folder ($TMPDIR) at a private folder of its
// own while it exists, so that a test sees exactly the files a stage makes.
class ScopedTemporaryFolder {
public:
    // TMPDIR belongs to the whole process, so objects of this class must be nested and not overlap
    // in any other way.
    ScopedTemporaryFolder()
    {
        const char* previous = std::getenv("TMPDIR");
        // Kept apart from the text so that an unset variable and an empty one are each restored as
        // they were.
        m_hadPrevious = previous != nullptr;
        // Copied at once, because the setenv below may invalidate the pointer that getenv
        // returned.
        if (previous) m_previous = previous;
        // The path is built before TMPDIR changes, so the new folder lies inside the previous
        // temporary folder.
        std::string pattern = (std::filesystem::temp_directory_path() / "inkforge-stages-XXXXXX").string();
        // mkdtemp writes the final name over the six X characters, so it needs a writable buffer
        // that ends in a zero.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        m_path = mkdtemp(buffer.data());
        setenv("TMPDIR", m_path.c_str(), 1);
    }
    ~ScopedTemporaryFolder()
    {
        if (m_hadPrevious) setenv("TMPDIR", m_previous.c_str(), 1);
        else unsetenv("TMPDIR");
        // With an error code remove_all reports a failure through it and does not throw a
        // filesystem error out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& Path() const { return m_path; }
    // Lists the top level only, in no particular order, so tests should rely on the count or on a
    // single entry.
    std::vector<std::filesystem::path> Files() const
    {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) files.push_back(entry.path());
        return files;
    }

private:
    std::filesystem::path m_path;
    std::string m_previous;
    bool m_hadPrevious = false;
};

}  // namespace stages_test
