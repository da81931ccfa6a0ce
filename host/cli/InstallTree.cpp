/*
 * Resolves the link /proc/self/exe to the program's folder, then tries the candidate roots against
 * it in the order given. A root counts when it holds both the driver folder and a module folder;
 * if none does, the result is an InstallTree of empty strings.
 */
#include "host/cli/InstallTree.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace host {
namespace cli {

namespace {

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Canonical(const std::string& path)
{
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return std::string();
    std::string result = resolved;
    std::free(resolved);
    return result;
}

}  // namespace

std::string ProgramFolder()
{
    char self[4096];
    // readlink writes no terminating zero, so the string below is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return std::string();
    std::string program(self, size_t(length));
    return program.substr(0, program.rfind('/'));
}

InstallTree FindInstallTree(const std::vector<std::string>& rootsFromProgram)
{
    const std::string folder = ProgramFolder();
    if (folder.empty()) return InstallTree();
    for (const std::string& relative : rootsFromProgram) {
        // From /opt/b/bin, ".." gives /opt/b; a path that does not resolve gives an empty string
        // and is passed over.
        std::string root = Canonical(folder + "/" + relative);
        if (root.empty() || !IsFolder(root + "/share/brix/driver/default")) continue;
        for (const char* modules : {"/lib/brix", "/modules"})
            if (IsFolder(root + modules)) return InstallTree{root, root + modules, root + "/share/brix/driver/default"};
    }
    return InstallTree();
}

}  // namespace cli
}  // namespace host
