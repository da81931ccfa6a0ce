#include "spooltap/LogOutputXpsFilter.h"

#include "base/logging/Log.h"
#include "base/utility/FormatUtility.h"
#include "base/utility/VariantUtility.h"

#include <atlbase.h>
#include <fileapi.h>
#include <platform/Paths.h>
#include <platform/Utf8.h>

#include <fcntl.h>
#include <unistd.h>

#include <boost/format.hpp>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace spooltap {

namespace {

// Numbers the copies made from a pattern, for the whole process; never reset.
LONG volatile g_spoolCopyCounter = 0;

// A file descriptor closed when it goes out of scope.
class File {
public:
    explicit File(int fd) : m_fd(fd) {}
    ~File()
    {
        if (m_fd >= 0) close(m_fd);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

void WriteAll(int fd, const BYTE* data, size_t size)
{
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written <= 0) BASE_THROW(std::runtime_error, "the spool copy could not be written.");
        data += written;
        size -= size_t(written);
    }
}

// A new private file in the target's folder (mode 0600, exclusive create),
// renamed over the target once complete, so that a link or another user's
// file at the target is replaced and never written through.
int CreatePrivateFileBeside(const std::string& target, std::string* name)
{
    std::string folder = std::filesystem::path(target).parent_path().string();
    std::string pattern = (folder.empty() ? std::string(".") : folder) + "/.brx-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int fd = mkostemp(buffer.data(), O_CLOEXEC);
    if (fd >= 0) *name = buffer.data();
    return fd;
}

// Reads the whole input into the file.
void CopyInput(IPrintReadStream* reader, int fd, std::vector<BYTE>& buffer)
{
    for (;;) {
        ULONG read = 0;
        BOOL endOfFile = FALSE;
        BASE_THROW_IF_FAILED(reader->ReadBytes(buffer.data(), ULONG(buffer.size()), &read, &endOfFile));
        WriteAll(fd, buffer.data(), read);
        if (endOfFile || read == 0) return;
    }
}

// Sends the file's content on, chunk by chunk; the last write is the one at
// which the file's end was reached (0 bytes when it ends on a chunk).
void SendFile(const std::string& path, IPrintWriteStream* writer, std::vector<BYTE>& buffer)
{
    File file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (file.Get() < 0) BASE_THROW(std::runtime_error, "the spool copy could not be read back.");
    for (;;) {
        ssize_t read = ::read(file.Get(), buffer.data(), buffer.size());
        if (read < 0) BASE_THROW(std::runtime_error, "the spool copy could not be read back.");
        ULONG written = 0;
        BASE_THROW_IF_FAILED(writer->WriteBytes(buffer.data(), ULONG(read), &written));
        if (size_t(read) < buffer.size()) return;
    }
}

// Without a usable copy the job still goes on: the input passes unchanged.
void PassThrough(IPrintReadStream* reader, IPrintWriteStream* writer, std::vector<BYTE>& buffer)
{
    for (;;) {
        ULONG read = 0;
        BOOL endOfFile = FALSE;
        BASE_THROW_IF_FAILED(reader->ReadBytes(buffer.data(), ULONG(buffer.size()), &read, &endOfFile));
        ULONG written = 0;
        if (read > 0) BASE_THROW_IF_FAILED(writer->WriteBytes(buffer.data(), read, &written));
        if (endOfFile || read == 0) return;
    }
}

std::string TemporaryCopyName()
{
    wchar_t folder[260] = {};
    wchar_t name[MAX_PATH] = {};
    DWORD length = GetTempPathW(260, folder);
    if (length == 0 || length >= 260 || GetTempFileNameW(folder, L"brx", 0, name) == 0) return std::string();
    return platform::WideToUtf8(name);
}

}  // namespace

const wchar_t* const LogOutputXpsFilter::TemporaryFileProperty = L"BX_TemporaryXpsFilename";

void LogOutputXpsFilter::OnStartOperation()
{
    CComPtr<IPrintReadStream> reader;
    CComPtr<IPrintWriteStream> writer;
    GetReader<IPrintReadStream>(&reader);
    GetWriter<IPrintWriteStream>(&writer);
    if (!reader || !writer) BASE_THROW(std::logic_error, "m_pReader could not get.");
    std::vector<BYTE> buffer(ChunkSize);
    CopyTarget target = ChooseTarget();
    if (target.path.empty())
        PassThrough(reader, writer, buffer);
    else
        CopyThroughFile(reader, writer, target, buffer);
    writer->Close();
}

LogOutputXpsFilter::CopyTarget LogOutputXpsFilter::ChooseTarget()
{
    const boost::wformat& pattern = GetDriverInfo()->GetLogOutputFormat();
    CopyTarget target;
    boost::wformat format(pattern);
    if (base::utility::LiteralTextOf(pattern).empty()) {
        target.temporary = true;
        target.path = TemporaryCopyName();
        if (!target.path.empty()) return target;
        target.temporary = false;
        format = boost::wformat(base::utility::DriverInfo::DefaultLogOutputPattern);
    }
    if (format.expected_args() > 1) {
        BASE_LOG_ERROR(2, E_INVALIDARG, "the spool copy pattern has more than one placeholder; no copy is made.");
        return CopyTarget();
    }
    if (format.expected_args() == 1) format % InterlockedIncrement(&g_spoolCopyCounter);
    target.path = platform::MapWindowsPath(platform::WideToUtf8(format.str()));
    if (target.path.empty()) {
        BASE_LOG_ERROR(2, E_INVALIDARG, "the spool copy's file name is not valid; no copy is made.");
        return CopyTarget();
    }
    return target;
}

void LogOutputXpsFilter::CopyThroughFile(IPrintReadStream* reader, IPrintWriteStream* writer, const CopyTarget& target,
                                         std::vector<BYTE>& buffer)
{
    std::string parent = std::filesystem::path(target.path).parent_path().string();
    if (!target.temporary && !parent.empty() && !platform::CreatePrivateFolders(parent))
        BASE_THROW(std::runtime_error, "the spool copy's folder could not be created.");
    std::string written;
    int fd = target.temporary ? open(target.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW)
                              : CreatePrivateFileBeside(target.path, &written);
    if (fd < 0) {
        BASE_LOG_ERROR(2, E_ACCESSDENIED, "the spool copy could not be created; the job passes without it.");
        PassThrough(reader, writer, buffer);
        return;
    }
    Publish(target.path);
    {
        File file(fd);
        try {
            CopyInput(reader, file.Get(), buffer);
        } catch (...) {
            if (!written.empty()) unlink(written.c_str());
            throw;
        }
    }
    if (!written.empty() && rename(written.c_str(), target.path.c_str()) != 0) {
        unlink(written.c_str());
        BASE_THROW(std::runtime_error, "the spool copy could not be written.");
    }
    SendFile(target.path, writer, buffer);
}

void LogOutputXpsFilter::Publish(const std::string& path)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(platform::Utf8ToWide(path).c_str());
    GetPropertyBag()->AddProperty(TemporaryFileProperty, &value);
    VariantClear(&value);
}

bool LogOutputXpsFilter::IsTemporaryCopy()
{
    return base::utility::LiteralTextOf(GetDriverInfo()->GetLogOutputFormat()).empty();
}

void LogOutputXpsFilter::OnShutdownOperation()
{
    IPrintPipelinePropertyBag* bag = GetPropertyBag();
    if (!bag || !IsTemporaryCopy()) return;
    base::utility::ScopedVariant name;
    if (SUCCEEDED(bag->GetProperty(TemporaryFileProperty, &name)) && name.Get().vt == VT_BSTR && name.Get().bstrVal)
        DeleteFileW(name.Get().bstrVal);
}

}  // namespace spooltap
