// Helpers for the host's tests: temporary folders, XPS packages built with
// libzip, running programs without a shell.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace hosttest {

// A private temporary folder, removed with its content.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }
    std::vector<std::string> List() const;

private:
    std::string m_path;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool Exists(const std::string& path);

// Zip entries by name, in order, written with libzip.
struct ZipEntry {
    std::string name;
    std::string bytes;
};
std::string MakeZip(const std::vector<ZipEntry>& entries);
// The entries of a zip archive, read with libzip.
std::vector<ZipEntry> ReadZip(const std::string& bytes);

enum class Flavour { Microsoft, Open };

struct PackageSpec {
    Flavour flavour = Flavour::Microsoft;
    std::vector<int> pagesPerDocument = {2, 1};
    bool tickets = true;       // job, document and page tickets
    bool sharedImage = true;   // one image resource used by every page
    bool interleaveFirstPage = false;
};
// A small XPS package: each page a coloured square and the shared image.
std::vector<ZipEntry> MakeXpsEntries(const PackageSpec& spec);
std::string MakeXps(const PackageSpec& spec);
// A 4x4 RGB PNG.
std::string MakePng();

struct RunResult {
    int exitCode = -1;  // 128 + signal when killed
    std::string out;
    std::string err;
};
// Runs a program with an argument vector (no shell), its stdin from a file
// when one is named; closedFd (0 to 2) starts it with that descriptor closed.
RunResult RunProgram(const std::vector<std::string>& argv, const std::string& workFolder,
                     const std::string& stdinPath = std::string(), int closedFd = -1);
bool HaveProgram(const std::string& name);

// Starts xpspipe with its arguments and returns once the job runs (its
// temporary output file is in folder); the caller waits for the process.
int StartJob(const std::vector<std::string>& arguments, const TempFolder& folder);

// A driver package folder whose pipeline configuration lists the given
// filters as (module file, class id, input form, output form), form "bytes"
// or "parts".
struct TestFilter {
    std::string module;
    std::string clsid;
    std::string input;
    std::string output;
};
void WriteDriverFolder(const std::string& folder, const std::vector<TestFilter>& filters);

extern const TestFilter kBytes;
extern const TestFilter kParts;
extern const TestFilter kFail;
extern const TestFilter kBlock;
extern const TestFilter kBlank;

}  // namespace hosttest
