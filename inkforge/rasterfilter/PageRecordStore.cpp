/*
 * Stores page records one after another in a single unnamed file and keeps their offsets and sizes
 * in memory. Appended bytes gather in a pending buffer that is written at the end of the file once
 * it reaches a piece, and EndRecord writes the rest and lists the record. All file access gives
 * its own offset, so replaying a record does not move a position that later writes depend on.
 */
#include "inkforge/rasterfilter/PageRecordStore.h"

#include "base/exception/ErrorText.h"

#include <fileapi.h>
#include <platform/Utf8.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace inkforge {
namespace rasterfilter {

namespace {

// A new file in the temporary folder, opened for reading and writing and
// already unlinked.
int CreateAnonymousFile()
{
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH, folder);
    // A result above MAX_PATH is the length the folder would have needed; the buffer then holds no
    // usable path.
    if (length == 0 || length > MAX_PATH) return -1;
    std::string pattern = platform::WideToUtf8(folder) + "brrXXXXXX";
    // mkostemp overwrites the six X characters in place, so it needs a writable, zero-terminated
    // copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkostemp creates the file exclusively with mode 0600.
    int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    if (unlink(name.data()) != 0) {
        close(fd);
        unlink(name.data());
        return -1;
    }
    return fd;
}

// Runs a positioned read or write until all bytes are done; false on an
// error or an end of file.
template <class Transfer>
bool TransferAll(Transfer transfer, char* data, size_t size, std::uint64_t offset)
{
    while (size > 0) {
        ssize_t count = transfer(data, size, off_t(offset));
        // A signal arrived before anything was transferred; the same range is tried again.
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        // A call may transfer less than asked: if 600 of 1000 bytes are done, the next round asks
        // for 400 at an offset 600 higher.
        data += count;
        size -= size_t(count);
        offset += std::uint64_t(count);
    }
    return true;
}

bool WriteAll(int fd, const char* data, size_t size, std::uint64_t offset)
{
    return TransferAll([fd](char* p, size_t n, off_t at) { return pwrite(fd, p, n, at); }, const_cast<char*>(data),
                       size, offset);
}

bool ReadAll(int fd, char* data, size_t size, std::uint64_t offset)
{
    return TransferAll([fd](char* p, size_t n, off_t at) { return pread(fd, p, n, at); }, data, size, offset);
}

}  // namespace

PageRecordStore::PageRecordStore() : m_fd(CreateAnonymousFile())
{
    if (m_fd < 0) BASE_THROW(std::runtime_error, "The file of replayed pages could not be created.");
}

PageRecordStore::~PageRecordStore()
{
    // The file has no name left, so closing the descriptor also frees its disk space.
    close(m_fd);
}

void PageRecordStore::BeginRecord()
{
    m_pending.clear();
    m_recordStart = m_end;
    m_open = true;
    m_failed = false;
}

void PageRecordStore::Append(const char* data, size_t size)
{
    // After a failed write the rest of the record is ignored; EndRecord reports the failure.
    if (!m_open || m_failed) return;
    m_pending.insert(m_pending.end(), data, data + size);
    if (m_pending.size() >= kPieceBytes) Flush();
}

bool PageRecordStore::Flush()
{
    if (m_failed) return false;
    if (!WriteAll(m_fd, m_pending.data(), m_pending.size(), m_end)) {
        m_failed = true;
        return false;
    }
    // The end moves only after a complete write, so a failed one leaves it at the last good byte.
    m_end += m_pending.size();
    m_pending.clear();
    return true;
}

bool PageRecordStore::EndRecord()
{
    if (!m_open) return false;
    m_open = false;
    if (!Flush()) {
        // Pieces of the record may already be in the file. Moving the end back lets the next
        // record overwrite them.
        m_end = m_recordStart;
        return false;
    }
    m_records.push_back(Record{m_recordStart, m_end - m_recordStart});
    return true;
}

bool PageRecordStore::ReadRecord(size_t index, const std::function<bool(char* data, size_t size)>& sink) const
{
    // An index out of range throws std::out_of_range.
    const Record& record = m_records.at(index);
    std::vector<char> piece(size_t(std::min<std::uint64_t>(record.size, kPieceBytes)));
    for (std::uint64_t done = 0; done < record.size;) {
        const size_t size = size_t(std::min<std::uint64_t>(record.size - done, piece.size()));
        // A sink that answers false also stops the replay and makes the result false. A record of
        // 2.5 MiB reaches it as 1, 1 and 0.5 MiB, in the same buffer each time, so it must not
        // keep the pointer.
        if (!ReadAll(m_fd, piece.data(), size, record.offset + done) || !sink(piece.data(), size)) return false;
        done += size;
    }
    return true;
}

}  // namespace rasterfilter
}  // namespace inkforge
