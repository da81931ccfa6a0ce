// A page of a real document drawn by mutool, for tests and benchmarks that
// need real raster content. mutool is started with an argument vector and
// writes binary PNM into a pipe; only the rows asked for are kept.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace corpus {

struct DrawnPage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;    // rows kept
    std::uint32_t channels = 0;  // 3 RGB, 1 grey
    std::vector<std::uint8_t> samples;
    bool Empty() const { return samples.empty(); }
    const std::uint8_t* Row(std::uint32_t y) const { return samples.data() + std::size_t(y) * width * channels; }
};

namespace detail {

// Reads exactly size bytes unless the pipe ends first.
inline std::size_t ReadFully(int fd, std::uint8_t* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = read(fd, data + done, size - done);
        if (got <= 0) break;
        done += std::size_t(got);
    }
    return done;
}

// The next whitespace-separated number of a PNM header.
inline bool ReadHeaderNumber(int fd, std::uint32_t& value)
{
    char c = 0;
    do {
        if (read(fd, &c, 1) != 1) return false;
    } while (c == ' ' || c == '\n' || c == '\r' || c == '\t');
    value = 0;
    while (c >= '0' && c <= '9') {
        value = value * 10 + std::uint32_t(c - '0');
        if (read(fd, &c, 1) != 1) return false;
    }
    return true;
}

inline bool ReadPnm(int fd, std::uint32_t firstRow, std::uint32_t rowCount, DrawnPage& page)
{
    char magic[2];
    if (ReadFully(fd, reinterpret_cast<std::uint8_t*>(magic), 2) != 2 || magic[0] != 'P') return false;
    page.channels = magic[1] == '6' ? 3 : magic[1] == '5' ? 1 : 0;
    std::uint32_t height = 0, maximum = 0;
    if (page.channels == 0 || !ReadHeaderNumber(fd, page.width) || !ReadHeaderNumber(fd, height) ||
        !ReadHeaderNumber(fd, maximum) || maximum != 255 || firstRow >= height)
        return false;
    const std::uint32_t last = rowCount == 0 || firstRow + rowCount > height ? height : firstRow + rowCount;
    const std::size_t rowBytes = std::size_t(page.width) * page.channels;
    std::vector<std::uint8_t> skipped(rowBytes);
    for (std::uint32_t y = 0; y < firstRow; ++y)
        if (ReadFully(fd, skipped.data(), rowBytes) != rowBytes) return false;
    page.height = last - firstRow;
    page.samples.resize(rowBytes * page.height);
    if (ReadFully(fd, page.samples.data(), page.samples.size()) != page.samples.size()) return false;
    while (ReadFully(fd, skipped.data(), rowBytes) != 0) {
    }
    return true;
}

}  // namespace detail

// Page `page` (from 1) of `document` at `dpi`, RGB or grey, rows firstRow to
// firstRow + rowCount - 1 (rowCount 0: to the end). Empty when mutool is
// missing or fails.
inline DrawnPage DrawWithMutool(const std::filesystem::path& document, int page, int dpi, bool grey,
                                std::uint32_t firstRow = 0, std::uint32_t rowCount = 0)
{
    DrawnPage result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    const std::string resolution = std::to_string(dpi), pageNumber = std::to_string(page), path = document.string();
    std::vector<std::string> arguments = {"mutool", "draw", "-q", "-r", resolution, "-F", "pnm", "-c",
                                          grey ? "gray" : "rgb", "-o", "-", path, pageNumber};
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, "mutool", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    const bool read = spawned == 0 && detail::ReadPnm(fds[0], firstRow, rowCount, result);
    close(fds[0]);
    int status = 0;
    if (spawned == 0) waitpid(child, &status, 0);
    if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) result = DrawnPage();
    return result;
}

// The same, drawn from a copy of the document in a private temporary folder
// (the corpus itself is never handed to another program).
inline DrawnPage DrawCopyWithMutool(const std::filesystem::path& document, int page, int dpi, bool grey,
                                    std::uint32_t firstRow = 0, std::uint32_t rowCount = 0)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "brix-mutool-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) return DrawnPage();
    const std::filesystem::path folder = pattern, copy = folder / document.filename();
    std::error_code error;
    std::filesystem::copy_file(document, copy, error);
    const DrawnPage drawn = error ? DrawnPage() : DrawWithMutool(copy, page, dpi, grey, firstRow, rowCount);
    std::filesystem::remove_all(folder, error);
    return drawn;
}

// The rows as 32-bit pixels in memory order blue, green, red, alpha (255), as
// the rasterizer hands them to the colour stage; grey pages repeat the grey.
inline std::vector<std::uint8_t> BgraOf(const DrawnPage& page)
{
    std::vector<std::uint8_t> bgra(std::size_t(page.width) * page.height * 4);
    const std::size_t pixels = std::size_t(page.width) * page.height;
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* source = page.samples.data() + i * page.channels;
        const std::uint8_t red = source[0], green = source[page.channels == 3 ? 1 : 0],
                           blue = source[page.channels == 3 ? 2 : 0];
        bgra[4 * i] = blue;
        bgra[4 * i + 1] = green;
        bgra[4 * i + 2] = red;
        bgra[4 * i + 3] = 255;
    }
    return bgra;
}

}  // namespace corpus
