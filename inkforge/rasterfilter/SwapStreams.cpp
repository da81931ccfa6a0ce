/*
 * Lets one stage of a page's coding read what the previous one wrote, through two sets of
 * temporary files that change roles. The usual round is to write the output streams, call Swap,
 * then Reopen: Swap exchanges only the names, and Reopen closes the streams and attaches them to
 * the files now named. The constructor creates the files and opens everything; the destructor
 * closes the streams and then removes the files.
 */
#include "inkforge/rasterfilter/SwapStreams.h"

#include "base/logging/Log.h"
#include "inkforge/rasterfilter/TemporaryFile.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace inkforge {
namespace rasterfilter {

SwapStreams::SwapStreams()
{
    for (int i = 0; i < StreamCount; ++i) {
        m_pOutStreams[i] = &m_outStreams[i];
        m_pInStreams[i] = &m_inStreams[i];
    }
    try {
        for (int i = 0; i < StreamCount; ++i) {
            m_readNames[i] = CreateTemporaryFile();
            m_writeNames[i] = CreateTemporaryFile();
        }
        Open();
    } catch (...) {
        // The destructor does not run for an object whose constructor threw, so the files made so
        // far are removed here.
        RemoveFiles();
        throw;
    }
}

SwapStreams::~SwapStreams()
{
    Close();
    RemoveFiles();
}

void SwapStreams::Swap()
{
    // Open streams stay on their old files until Reopen.
    for (int i = 0; i < StreamCount; ++i) std::swap(m_readNames[i], m_writeNames[i]);
}

void SwapStreams::Reopen()
{
    Close();
    Open();
}

std::uint64_t SwapStreams::GetReadFileSize(int index) const
{
    // Bytes still buffered in an output stream are not counted; Reopen writes them out first. An
    // error counts as size 0.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(m_readNames[index]), error);
    return error ? 0 : std::uint64_t(size);
}

// A file written before is replaced by a new empty one, which is opened
// without truncation: some file systems (ext4) write a file truncated to zero
// back to the disk when it is closed, as if it were a document replaced.
void SwapStreams::EmptyWriteFile(int index)
{
    std::error_code error;
    // A file that is already empty, as after construction, is kept. One whose size cannot be read
    // is replaced.
    if (std::filesystem::file_size(std::filesystem::path(m_writeNames[index]), error) == 0 && !error) return;
    // Created before the old file is removed, so that a failure here leaves the name pointing to
    // an existing file.
    std::wstring fresh = CreateTemporaryFile();
    if (!RemoveTemporaryFile(m_writeNames[index]))
        base::logging::Log::Write(3, "a temporary file could not be removed: %ls\n", m_writeNames[index].c_str());
    m_writeNames[index] = std::move(fresh);
}

void SwapStreams::Open()
{
    for (int i = 0; i < StreamCount; ++i) {
        EmptyWriteFile(i);
        // Adding the in flag keeps open from truncating; in return the file must already exist.
        m_outStreams[i].open(std::filesystem::path(m_writeNames[i]), std::ios::in | std::ios::out | std::ios::binary);
        m_inStreams[i].open(std::filesystem::path(m_readNames[i]), std::ios::in | std::ios::binary);
        if (!m_outStreams[i] || !m_inStreams[i])
            throw std::runtime_error("a temporary code stream could not be opened.");
    }
}

void SwapStreams::Close()
{
    for (int i = 0; i < StreamCount; ++i) {
        if (m_outStreams[i].is_open()) m_outStreams[i].close();
        // Drops end-of-file and error flags, so that a file read to its end does not affect the
        // next pass.
        m_outStreams[i].clear();
        if (m_inStreams[i].is_open()) m_inStreams[i].close();
        m_inStreams[i].clear();
    }
}

void SwapStreams::RemoveFiles()
{
    for (const std::wstring* names : {m_readNames, m_writeNames}) {
        for (int i = 0; i < StreamCount; ++i) {
            // Names stay empty when the constructor failed before reaching them.
            if (names[i].empty()) continue;
            if (!RemoveTemporaryFile(names[i]))
                base::logging::Log::Write(3, "a temporary file could not be removed: %ls\n", names[i].c_str());
        }
    }
}

}  // namespace rasterfilter
}  // namespace inkforge
