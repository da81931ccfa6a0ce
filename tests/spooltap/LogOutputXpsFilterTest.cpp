#include "../foundation/Fakes.h"
#include "../foundation/TempFolder.h"

#include "spooltap/LogOutputXpsFilter.h"

#include <atlbase.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace {

// Counts the writes the filter makes and their sizes.
class RecordingWriteStream : public fakes::WriteStream {
public:
    HRESULT STDMETHODCALLTYPE WriteBytes(const void* buffer, ULONG size, ULONG* written) override
    {
        sizes.push_back(size);
        return fakes::WriteStream::WriteBytes(buffer, size, written);
    }
    std::vector<ULONG> sizes;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SpoolCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TMPDIR", (m_folder.Path() / "tmp").c_str(), 1);
        setenv("BRIX_DRIVE_ROOT", (m_folder.Path() / "drives").c_str(), 1);
        std::filesystem::create_directories(m_folder.Path() / "tmp");
    }
    void TearDown() override
    {
        unsetenv("TMPDIR");
        unsetenv("BRIX_DRIVE_ROOT");
        if (m_printer) platform::UnregisterPrinter(m_printer);
    }

    // Runs one job with the driver's .INI text (none: no .INI file).
    void Run(const char* ini, const std::string& input)
    {
        if (m_printer) platform::UnregisterPrinter(m_printer);
        std::vector<std::wstring> dependent;
        if (ini) {
            m_folder.Write("driver/drv.ini", ini);
            dependent.push_back(L"driver/drv.ini");
        }
        m_printer = RegisterTestPrinter(m_folder, dependent);
        m_filter.Attach(new spooltap::LogOutputXpsFilter);
        m_reader.Attach(new fakes::ReadStream(input, 4096));
        m_writer.Attach(new RecordingWriteStream);
        m_communicator.Attach(new fakes::Communicator);
        m_communicator->m_pReader = static_cast<IPrintReadStream*>(m_reader);
        m_communicator->m_pWriter = static_cast<IPrintWriteStream*>(m_writer);
        m_bag.Attach(new fakes::PropertyBag);
        m_bag->SetHandle(L"PrinterHandle", m_printer);
        m_control.Attach(new fakes::ManagerControl);
        ASSERT_EQ(m_filter->InitializeFilter(m_communicator, m_bag, m_control), S_OK);
        ASSERT_EQ(m_filter->StartOperation(), S_OK);
    }

    std::string Published()
    {
        VARIANT value;
        VariantInit(&value);
        if (FAILED(m_bag->GetProperty(L"BX_TemporaryXpsFilename", &value))) return std::string();
        std::wstring name = value.bstrVal;
        VariantClear(&value);
        return std::string(name.begin(), name.end());
    }

    TempFolder m_folder;
    HANDLE m_printer = nullptr;
    CComPtr<spooltap::LogOutputXpsFilter> m_filter;
    CComPtr<fakes::ReadStream> m_reader;
    CComPtr<RecordingWriteStream> m_writer;
    CComPtr<fakes::Communicator> m_communicator;
    CComPtr<fakes::PropertyBag> m_bag;
    CComPtr<fakes::ManagerControl> m_control;
};

std::string Bytes(size_t count)
{
    std::string data;
    for (size_t i = 0; i < count; ++i) data.push_back(char(i * 31 + 7));
    return data;
}

TEST_F(SpoolCopyTest, WithoutPatternTheCopyIsTemporaryAndPrivate)
{
    std::string input = Bytes(250000);
    Run("[Debug]\nLogOutput=\n", input);
    std::string copy = Published();
    ASSERT_EQ(copy.rfind((m_folder.Path() / "tmp" / "brx").string(), 0), 0u) << copy;
    EXPECT_EQ(ReadFile(copy), input);
    EXPECT_EQ(m_writer->data, input);
    EXPECT_TRUE(m_writer->closed);
    struct stat info;
    ASSERT_EQ(stat(copy.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(m_filter->ShutdownOperation(), S_OK);
    EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(SpoolCopyTest, PlaceholderOnlyCountsAsNoPattern)
{
    Run("[Debug]\nLogOutput=%d\n", "abc");
    EXPECT_EQ(Published().rfind((m_folder.Path() / "tmp" / "brx").string(), 0), 0u);
}

TEST_F(SpoolCopyTest, PatternCopiesAreNumberedAndStay)
{
    Run("[Debug]\nLogOutput=d:\\logs\\job%d.xps\n", "first");
    std::string first = Published();
    Run("[Debug]\nLogOutput=d:\\logs\\job%d.xps\n", "second");
    std::string second = Published();
    std::string folder = (m_folder.Path() / "drives" / "d" / "logs").string();
    ASSERT_EQ(first.rfind(folder + "/job", 0), 0u) << first;
    ASSERT_NE(first, second);
    EXPECT_EQ(std::stoi(second.substr(folder.size() + 4)), std::stoi(first.substr(folder.size() + 4)) + 1);
    EXPECT_EQ(m_filter->ShutdownOperation(), S_OK);
    EXPECT_EQ(ReadFile(first), "first");
    EXPECT_EQ(ReadFile(second), "second");
    struct stat info;
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(SpoolCopyTest, FixedNameIsReplacedNeverWrittenThroughALink)
{
    std::string folder = (m_folder.Path() / "drives" / "d" / "logs").string();
    std::filesystem::create_directories(folder);
    std::string victim = m_folder.Write("victim", "untouched").string();
    ASSERT_EQ(symlink(victim.c_str(), (folder + "/job.xps").c_str()), 0);
    Run("[Debug]\nLogOutput=d:\\logs\\job.xps\n", "one");
    Run("[Debug]\nLogOutput=d:\\logs\\job.xps\n", "two");
    EXPECT_EQ(Published(), folder + "/job.xps");
    EXPECT_EQ(ReadFile(folder + "/job.xps"), "two");
    EXPECT_EQ(ReadFile(victim), "untouched");
}

TEST_F(SpoolCopyTest, ReadBackSendsChunksAndTheFinalShortOne)
{
    Run("[Debug]\nLogOutput=\n", Bytes(204800));
    EXPECT_EQ(m_writer->sizes, (std::vector<ULONG>{102400, 102400, 0}));
    Run("[Debug]\nLogOutput=\n", "");
    EXPECT_EQ(m_writer->sizes, (std::vector<ULONG>{0}));
}

TEST_F(SpoolCopyTest, UnusablePatternsLetTheJobPassUnchanged)
{
    for (const char* ini : {"[Debug]\nLogOutput=log%d_%d.xps\n", "[Debug]\nLogOutput=c:\\..\\..\\x%d.xps\n"}) {
        SCOPED_TRACE(ini);
        fakes::CapturingConsumer log;
        Run(ini, "payload");
        EXPECT_EQ(Published(), "");
        EXPECT_EQ(m_writer->data, "payload");
        EXPECT_FALSE(log.entries.empty());
    }
}

TEST_F(SpoolCopyTest, DriverWithoutIniKeepsCopiesUnderTheDrivePattern)
{
    Run(nullptr, "xps bytes");
    std::string copy = Published();
    EXPECT_EQ(copy.rfind((m_folder.Path() / "drives" / "c" / "temp" / "log").string(), 0), 0u) << copy;
    EXPECT_EQ(ReadFile(copy), "xps bytes");
}

}  // namespace
