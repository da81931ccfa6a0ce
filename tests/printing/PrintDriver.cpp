/*
 * Sets up a private copy of the default driver package and runs xpspipe on it. The constructor
 * writes the changed driver files once; each Print then starts the program with that folder and
 * maps the drive letters of the driver's settings to a folder of the test. The log output written
 * there is what PlacedPackage finds, so it has to be called after a Print.
 */
#include "PrintDriver.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>

namespace printtest {

namespace {

// Replaces the first occurrence only. A missing text fails the test, so a change in the driver's
// own files can't silently leave the copy unpatched.
std::string Replaced(std::string text, const std::string& what, const std::string& by)
{
    size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos) text.replace(at, what.size(), by);
    return text;
}

}  // namespace

PrintDriver::PrintDriver(const hosttest::TempFolder& folder)
    : m_folder(folder.Path()), m_driver(folder.File("driver")), m_drives(folder.File("drives"))
{
    mkdir(m_driver.c_str(), 0700);
    mkdir(m_drives.c_str(), 0700);
    const std::string source = BRIX_SOURCE_DIR "/driver/default/";
    for (const char* name : {"brix-defaultticket.xml", "brix-pipelineconfig.xml"})
        hosttest::WriteFile(m_driver + "/" + name, hosttest::ReadFile(source + name));
    // The newline is part of the searched text, so only an empty LogOutput setting matches.
    hosttest::WriteFile(m_driver + "/brix.ini", Replaced(hosttest::ReadFile(source + "brix.ini"), "LogOutput=\n",
                                                         "LogOutput=c:\\placed\\job%d.xps\n"));
    const std::string dpi600 = "<psf:Option name=\"ns0000:DPI600\">";
    const std::string dpi300 =
        "<psf:Option name=\"ns0000:DPI300\"><psf:ScoredProperty name=\"psk:ResolutionX\"><psf:Value "
        "xsi:type=\"xsd:integer\">300</psf:Value></psf:ScoredProperty><psf:ScoredProperty name=\"psk:ResolutionY\">"
        "<psf:Value xsi:type=\"xsd:integer\">300</psf:Value></psf:ScoredProperty></psf:Option>";
    // The 300 dpi option goes in front of the 600 dpi one, which stays in place.
    hosttest::WriteFile(m_driver + "/capabilities.xml",
                        Replaced(hosttest::ReadFile(source + "capabilities.xml"), dpi600, dpi300 + dpi600));
}

hosttest::RunResult PrintDriver::Print(const std::string& input, const std::string& output,
                                       const std::vector<std::string>& settings, const std::string& ticket) const
{
    std::vector<std::string> argv = {XPSPIPE_PATH, "--quiet", "--replace", "--driver", m_driver, "--modules",
                                     BRIX_BINARY_DIR "/modules", "-o", "PageResolution=DPI300", "-o",
                                     "JobCollateAllDocuments=Uncollated", "-o", "DocumentCollate=Uncollated"};
    // The caller's settings follow the fixed ones, each with an -o of its own; input and output
    // must come last.
    for (const std::string& setting : settings) argv.insert(argv.end(), {"-o", setting});
    if (!ticket.empty()) argv.insert(argv.end(), {"--ticket", ticket});
    argv.push_back(input);
    argv.push_back(output);
    // The variable belongs to the whole test process, so it is removed again once the program has
    // ended.
    setenv("BRIX_DRIVE_ROOT", m_drives.c_str(), 1);
    hosttest::RunResult result = hosttest::RunProgram(argv, m_folder);
    unsetenv("BRIX_DRIVE_ROOT");
    return result;
}

// The file's name holds a job number, so the folder is listed instead of guessing it. Without a
// folder, or with nothing but dot entries in it, the result is empty.
std::string PrintDriver::PlacedPackage() const
{
    const std::string folder = m_drives + "/c/placed";
    std::string found;
    if (DIR* directory = opendir(folder.c_str())) {
        while (dirent* entry = readdir(directory))
            if (entry->d_name[0] != '.') found = folder + "/" + entry->d_name;
        closedir(directory);
    }
    return found;
}

}  // namespace printtest
