#include <platform/Paths.h>

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

bool NamesADrive(const std::string& path)
{
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
           (path[2] == '\\' || path[2] == '/');
}

std::vector<std::string> Segments(const std::string& path)
{
    std::vector<std::string> segments;
    std::string current;
    for (char c : path) {
        if (c == '\\' || c == '/') {
            if (!current.empty()) segments.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) segments.push_back(current);
    return segments;
}

}  // namespace

std::string DriveRoot()
{
    if (const char* root = std::getenv("BRIX_DRIVE_ROOT"); root && *root) return root;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) return std::string(state) + "/brix/drives";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/state/brix/drives";
}

std::string MapWindowsPath(const std::string& path)
{
    if (!NamesADrive(path)) return path;
    std::string mapped = DriveRoot() + "/" + char(std::tolower(static_cast<unsigned char>(path[0])));
    for (const std::string& segment : Segments(path.substr(3))) {
        if (segment == "." || segment == "..") return std::string();
        mapped += "/" + segment;
    }
    return mapped;
}

bool CreatePrivateFolders(const std::string& folder)
{
    std::string current;
    for (const std::string& segment : Segments(folder)) {
        current += "/" + segment;
        if (mkdir(current.c_str(), 0700) == 0) continue;
        if (errno != EEXIST) return false;
        struct stat info;
        if (lstat(current.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    }
    return true;
}

}  // namespace platform
