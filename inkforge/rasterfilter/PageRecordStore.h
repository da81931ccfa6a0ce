#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace inkforge {
namespace rasterfilter {

// Finished page records kept for replay, in a private temporary file (mode
// 0600, created exclusively, never through a link) that has no name from the
// moment it is created: nothing is left behind however the job ends.
class PageRecordStore {
public:
    // Throws std::runtime_error when the file cannot be created.
    PageRecordStore();
    ~PageRecordStore();
    PageRecordStore(const PageRecordStore&) = delete;
    PageRecordStore& operator=(const PageRecordStore&) = delete;

    // One record: BeginRecord, Append for its bytes, EndRecord. EndRecord
    // answers false when a byte of it could not be stored; the record is
    // then dropped.
    void BeginRecord();
    void Append(const char* data, size_t size);
    bool EndRecord();

    size_t GetRecordCount() const { return m_records.size(); }
    // Hands record index to the sink in pieces, in order; the first piece
    // holds the record's first min(size, kPieceBytes) bytes. false when the
    // file could not be read.
    static constexpr size_t kPieceBytes = size_t(1) << 20;
    bool ReadRecord(size_t index, const std::function<bool(char* data, size_t size)>& sink) const;

private:
    struct Record {
        std::uint64_t offset;
        std::uint64_t size;
    };
    bool Flush();

    int m_fd = -1;
    std::uint64_t m_end = 0;        // bytes written to the file
    std::uint64_t m_recordStart = 0;
    bool m_open = false;
    bool m_failed = false;
    std::vector<char> m_pending;    // bytes of the open record not yet written
    std::vector<Record> m_records;
};

}  // namespace rasterfilter
}  // namespace inkforge
