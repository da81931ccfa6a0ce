// Any byte string read as a printer stream must end in a StreamError or a
// refused page, never a crash, an out-of-bounds access or a hang; every page
// record that is read is decoded as the viewer decodes it.
#include "host/brixview/PageImage.h"
#include "host/brixview/PrinterStream.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace {

// Pages larger than this are skipped: a record may ask for a gigabyte of
// white, which is allowed but no fuzzing.
const std::uint64_t kMaxPixels = std::uint64_t(1) << 22;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const int fd = memfd_create("printer-stream", MFD_CLOEXEC);
    if (fd < 0) return 0;
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = write(fd, data + written, size - written);
        if (n <= 0) break;
        written += std::size_t(n);
    }
    lseek(fd, 0, SEEK_SET);
    try {
        brixview::PrinterStreamReader reader(fd);
        for (;;) {
            const brixview::PrinterStreamReader::Item item = reader.Next();
            if (item == brixview::PrinterStreamReader::Item::End) break;
            if (item != brixview::PrinterStreamReader::Item::Page) continue;
            const brixview::PageRecord& page = reader.Page();
            if (std::uint64_t(page.width) * page.height > kMaxPixels) continue;
            try {
                const brixview::PageImage image = brixview::DecodePage(page);
                if (image.pixels.size() != std::size_t(image.width) * image.height * unsigned(image.components))
                    __builtin_trap();
            } catch (const std::runtime_error&) {
            }
        }
    } catch (const std::runtime_error&) {
    }
    close(fd);
    return 0;
}
