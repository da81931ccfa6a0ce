#pragma once

#include <fstream>
#include <string>

namespace inkforge {
namespace rasterfilter {

// Two sets of five temporary files for the code streams of a page: the write
// set behind five output streams and the read set behind five input streams.
// The files live as long as the object.
class SwapStreams {
public:
    static constexpr int StreamCount = 5;

    SwapStreams();
    virtual ~SwapStreams();
    SwapStreams(const SwapStreams&) = delete;
    SwapStreams& operator=(const SwapStreams&) = delete;

    // The read set becomes the write set and the other way round.
    void Swap();
    // Reopens all ten streams on the current names: input streams at the
    // start of their files, output streams on empty files (a written one is
    // replaced by a new one).
    void Reopen();

    std::ostream* const* GetOutStreams() { return m_pOutStreams; }
    std::istream* const* GetInStreams() { return m_pInStreams; }
    const std::wstring& GetReadName(int index) const { return m_readNames[index]; }
    const std::wstring& GetWriteName(int index) const { return m_writeNames[index]; }
    // The size of read-set file index on disk.
    std::uint64_t GetReadFileSize(int index) const;

private:
    void EmptyWriteFile(int index);
    void Open();
    void Close();
    void RemoveFiles();

    std::wstring m_writeNames[StreamCount];
    std::wstring m_readNames[StreamCount];
    std::ofstream m_outStreams[StreamCount];
    std::ifstream m_inStreams[StreamCount];
    std::ostream* m_pOutStreams[StreamCount];
    std::istream* m_pInStreams[StreamCount];
};

}  // namespace rasterfilter
}  // namespace inkforge
