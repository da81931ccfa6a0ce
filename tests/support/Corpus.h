// The real XPS files of the shared corpus, for tests that check the filters
// on documents other applications wrote. The corpus folder is read-only:
// tests work on copies.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace corpus {

// The corpus folder: BRIX_CORPUS in the environment, else the folder the build
// was configured with (../shared/corpus beside the source tree).
inline std::filesystem::path Folder()
{
    if (const char* fromEnvironment = std::getenv("BRIX_CORPUS")) return fromEnvironment;
    return BRIX_CORPUS_DIR;
}

inline bool Available() { return std::filesystem::is_directory(Folder()); }

// Every package of the corpus (.xps and .oxps), sorted by name.
inline std::vector<std::filesystem::path> Files()
{
    std::vector<std::filesystem::path> files;
    if (!Available()) return files;
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".xps" || extension == ".oxps")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Copies a corpus file into a folder of the test's own and returns the copy.
inline std::filesystem::path CopyTo(const std::string& name, const std::filesystem::path& folder)
{
    const std::filesystem::path target = folder / name;
    std::filesystem::copy_file(Folder() / name, target, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    return target;
}

}  // namespace corpus

// Skips the test when the corpus is not on this machine.
#define BRIX_REQUIRE_CORPUS()                                                              \
    do {                                                                                   \
        if (!corpus::Available()) GTEST_SKIP() << "no corpus at " << corpus::Folder();     \
    } while (0)
