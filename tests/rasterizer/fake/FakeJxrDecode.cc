// Stand-ins for the JPEG XR decoder program that misbehave as a damaged image
// can make the real one: FAKE_MODE 1 crashes, 2 spins without end, 3 writes
// without end, 4 takes memory until it has no more.
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

int main()
{
    char buffer[4096];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    switch (FAKE_MODE) {
    case 1:
        std::raise(SIGSEGV);
        break;
    case 2:
        for (volatile unsigned long spin = 0;; ++spin) {
        }
    case 3:
        std::memset(buffer, 'I', sizeof buffer);
        while (write(STDOUT_FILENO, buffer, sizeof buffer) > 0) {
        }
        break;
    case 4:
        for (;;) {
            void* block = std::malloc(1 << 20);
            if (!block) std::abort();
            std::memset(block, 1, 1 << 20);
        }
    }
    return 0;
}
