// A stand-in for the driver's external rasterizer, for tests. Called as
//   fake_xpstoraster /save <spool file> <page index> <bitmap file> <dpi>
// it records its arguments, one a line, in "<bitmap file>.args" and its
// process id in "<bitmap file>.pid", appends the page index as a line to
// "<bitmap file>.log" (one line a run), and then does what the spool file's one
// line asks (a spool file that is no such line, as a real XPS file, gives the
// command in the environment variable FAKE_XPSTORASTER_COMMAND):
//   "exit <code>"            exit with the code and write no bitmap;
//   "abort"                  end by a signal;
//   "sleep"                  never end on its own (SIGTERM ends it);
//   "hang"                   never end, and ignore SIGTERM;
//   "bmp <width> <height>"   write a 24-bit bottom-up BMP whose pixel (x, y)
//                            is B = x % 251, G = y % 241, R = (x + y) % 239.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

bool WriteAll(int fd, const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t written = write(fd, p, size);
        if (written <= 0) return false;
        p += written;
        size -= size_t(written);
    }
    return true;
}

// A record of this run replaces the previous run's.
int CreatePrivate(const std::string& path)
{
    unlink(path.c_str());
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

bool RecordArguments(int argc, char** argv, const std::string& bitmap)
{
    int fd = CreatePrivate(bitmap + ".args");
    if (fd < 0) return false;
    bool ok = true;
    for (int i = 0; i < argc && ok; ++i) ok = WriteAll(fd, argv[i], std::strlen(argv[i])) && WriteAll(fd, "\n", 1);
    close(fd);
    return ok;
}

void Put32(std::vector<unsigned char>& out, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out[at + i] = (unsigned char)(value >> (8 * i));
}

bool WriteBitmap(const std::string& path, int width, int height)
{
    const size_t rowBytes = (size_t(width) * 3 + 3) & ~size_t(3);
    std::vector<unsigned char> file(54 + rowBytes * height, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, uint32_t(file.size()));
    Put32(file, 10, 54);
    Put32(file, 14, 40);
    Put32(file, 18, uint32_t(width));
    Put32(file, 22, uint32_t(height));
    file[26] = 1;
    file[28] = 24;
    Put32(file, 38, 23622);  // 600 dpi in pixels per metre
    Put32(file, 42, 23622);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = file.data() + 54 + rowBytes * size_t(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            row[3 * x] = (unsigned char)(x % 251);
            row[3 * x + 1] = (unsigned char)(y % 241);
            row[3 * x + 2] = (unsigned char)((x + y) % 239);
        }
    }
    int fd = CreatePrivate(path);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, file.data(), file.size());
    close(fd);
    return ok;
}

bool RecordProcessId(const std::string& bitmap)
{
    int fd = CreatePrivate(bitmap + ".pid");
    if (fd < 0) return false;
    std::string text = std::to_string(getpid()) + "\n";
    bool ok = WriteAll(fd, text.data(), text.size());
    close(fd);
    return ok;
}

bool LogRun(const std::string& bitmap, const char* pageIndex)
{
    int fd = open((bitmap + ".log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = WriteAll(fd, pageIndex, std::strlen(pageIndex)) && WriteAll(fd, "\n", 1);
    close(fd);
    return ok;
}

// The command of the spool file's first line, else of the environment.
int ReadCommand(const char* spoolPath, char (&command)[16], int* first, int* second)
{
    const char* known[] = {"exit", "abort", "sleep", "hang", "bmp"};
    FILE* spool = std::fopen(spoolPath, "r");
    if (!spool) return -1;
    int fields = std::fscanf(spool, "%15s %d %d", command, first, second);
    std::fclose(spool);
    for (const char* name : known)
        if (fields >= 1 && std::strcmp(command, name) == 0) return fields;
    const char* fromEnvironment = std::getenv("FAKE_XPSTORASTER_COMMAND");
    if (!fromEnvironment) return 0;
    return std::sscanf(fromEnvironment, "%15s %d %d", command, first, second);
}

[[noreturn]] void Wait()
{
    for (;;) pause();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6 || std::strcmp(argv[1], "/save") != 0) return 3;
    const std::string bitmap = argv[4];
    if (!RecordArguments(argc, argv, bitmap) || !RecordProcessId(bitmap) || !LogRun(bitmap, argv[3])) return 4;
    char command[16] = {};
    int first = 0, second = 0;
    int fields = ReadCommand(argv[2], command, &first, &second);
    if (fields < 0) return 5;
    if (fields >= 1 && std::strcmp(command, "hang") == 0) std::signal(SIGTERM, SIG_IGN);
    if (fields >= 1 && (std::strcmp(command, "sleep") == 0 || std::strcmp(command, "hang") == 0)) Wait();
    if (fields >= 2 && std::strcmp(command, "exit") == 0) return first;
    if (fields >= 1 && std::strcmp(command, "abort") == 0) std::abort();
    if (fields == 3 && std::strcmp(command, "bmp") == 0 && first > 0 && second > 0)
        return WriteBitmap(bitmap, first, second) ? 0 : 6;
    return 7;
}
