// A job cancelled as a user cancels it: xpspipe with the driver's filter
// modules gets SIGTERM while the print filter rasterizes, on the
// rasterization service or on the driver's external program. The job must
// end soon, as cancelled, leaving no output file and no temporary file; a
// stream already on its way to the printer (stdout) ends after its last
// whole page record.
#include "Corpus.h"
#include "PrinterStream.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr long kExternalGraceMilliseconds = 3000;  // the print filter's grace for its program

class JobCancelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/brix-cancel-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "tmp");
        fs::create_directories(m_root / "out");
        fs::copy(fs::path(BRIX_SOURCE_DIR) / "driver/default", m_root / "driver");
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Starts xpspipe on a copy of the corpus file with the environment given
    // on top of the test's own.
    pid_t Start(const std::string& corpusFile, const std::vector<std::string>& environment,
                const fs::path& standardOutput = fs::path())
    {
        const fs::path input = corpus::CopyTo(corpusFile, m_root);
        std::vector<std::string> variables = environment;
        variables.push_back("TMPDIR=" + (m_root / "tmp").string());
        for (char** e = environ; *e; ++e) variables.push_back(*e);
        std::vector<char*> envp;
        for (std::string& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::vector<std::string> arguments = {XPSPIPE_PATH,
                                              "--driver",
                                              (m_root / "driver").string(),
                                              "--modules",
                                              BRIX_BINARY_DIR "/modules",
                                              input.string(),
                                              standardOutput.empty() ? Output().string() : "-"};
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!standardOutput.empty())
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, standardOutput.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t child = -1;
        EXPECT_EQ(posix_spawn(&child, XPSPIPE_PATH, &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        return child;
    }
    fs::path Output() const { return m_root / "out" / "job.prn"; }

    // Waits up to a minute for the condition.
    static bool WaitFor(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 1200; ++i) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Sends SIGTERM; answers the exit status and the milliseconds the job
    // took to end.
    static int Cancel(pid_t child, long* milliseconds)
    {
        const auto start = Clock::now();
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
        *milliseconds = long(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        return status;
    }
    // The print filter has begun its printer stream (the PJL header of the
    // first document), so it is at the pages.
    bool OutputStarted() const
    {
        for (const auto& entry : fs::directory_iterator(m_root / "out"))
            if (entry.is_regular_file() && entry.file_size() > 0) return true;
        return false;
    }
    // Files in a folder, but the program stand-in's records of its runs.
    static std::vector<std::string> FilesIn(const fs::path& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".args" && extension != ".pid" && extension != ".log")
                names.push_back(entry.path().filename().string());
        }
        return names;
    }
    void ExpectNothingLeft() const
    {
        EXPECT_EQ(FilesIn(m_root / "out"), std::vector<std::string>());
        EXPECT_EQ(FilesIn(m_root / "tmp"), std::vector<std::string>());
    }

    fs::path m_root;
};

TEST_F(JobCancelTest, OnTheRasterizationService)
{
    BRIX_REQUIRE_CORPUS();
    pid_t child = Start("long-report-33pages-images-mixed-orientation.xps", {});
    ASSERT_GT(child, 0);
    ASSERT_TRUE(WaitFor([&] { return OutputStarted(); }));
    long milliseconds = 0;
    int status = Cancel(child, &milliseconds);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_LT(milliseconds, 10000);
    ExpectNothingLeft();
}

// The printer stream goes to stdout, so what was written has reached the
// printer: the cancel ends the open PJL job after the last whole page record
// (Brix job end, universal exit, @PJL EOJ), and the printer finishes it.
TEST_F(JobCancelTest, OnStdoutTheStreamEndsAfterTheLastWholePage)
{
    BRIX_REQUIRE_CORPUS();
    const fs::path printer = m_root / "printer.prn";
    const auto stream = [&] {
        std::ifstream file(printer, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    const auto recordStarts = [](const std::string& bytes) {
        size_t count = 0;
        const std::string start("\x43\x91\xA1", 3);
        for (size_t at = bytes.find(start); at != std::string::npos; at = bytes.find(start, at + 1)) ++count;
        return count;
    };
    pid_t child = Start("long-report-33pages-images-mixed-orientation.xps", {}, printer);
    ASSERT_GT(child, 0);
    // A second page record has begun: the first is whole.
    ASSERT_TRUE(WaitFor([&] { return recordStarts(stream()) >= 2; }));
    long milliseconds = 0;
    int status = Cancel(child, &milliseconds);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_LT(milliseconds, 10000);
    const std::string printed = stream();
    const std::vector<printerstream::PrinterJob> jobs = printerstream::ReadJobs(printed);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_GE(jobs[0].pages.size(), 1u);
    EXPECT_LT(jobs[0].pages.size(), 33u);
    const std::string end = std::string("\x42\x1b%-12345X@PJL EOJ\r\n");
    ASSERT_GE(printed.size(), end.size());
    EXPECT_EQ(printed.substr(printed.size() - end.size()), end);
    ExpectNothingLeft();
}

// The program never ends; the one that ignores the request to stop is killed
// after the grace time.
TEST_F(JobCancelTest, OnTheExternalProgramThatNeverEnds)
{
    BRIX_REQUIRE_CORPUS();
    for (const char* command : {"sleep", "hang"}) {
        SCOPED_TRACE(command);
        fs::copy_file(FAKE_XPSTORASTER, m_root / "driver" / "xpstoraster.exe", fs::copy_options::overwrite_existing);
        pid_t child = Start("square-page-vector-minimal.xps",
                            {"BRIX_SYSTEM_VERSION=6.0.1", std::string("FAKE_XPSTORASTER_COMMAND=") + command});
        ASSERT_GT(child, 0);
        fs::path pidFile;
        ASSERT_TRUE(WaitFor([&] {
            for (const auto& entry : fs::directory_iterator(m_root / "tmp"))
                if (entry.path().extension() == ".pid") pidFile = entry.path();
            return !pidFile.empty() && fs::file_size(pidFile) > 0;
        }));
        long milliseconds = 0;
        int status = Cancel(child, &milliseconds);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
        EXPECT_LT(milliseconds, kExternalGraceMilliseconds + 3000);
        pid_t program = 0;
        std::ifstream(pidFile) >> program;
        ASSERT_GT(program, 0);
        EXPECT_NE(kill(program, 0), 0);  // gone
        ExpectNothingLeft();
        for (const auto& entry : fs::directory_iterator(m_root / "tmp")) fs::remove(entry.path());
    }
}

}  // namespace
