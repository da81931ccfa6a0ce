// brix-ppdgen: writes the PPD of a driver package from its capabilities, so
// that CUPS offers the options -o and --list-options know.
//   brix-ppdgen <driver folder> <output.ppd>
#include "host/cli/PrintRun.h"
#include "host/cli/TicketOptions.h"
#include "host/cups/PpdModel.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: brix-ppdgen <driver folder> <output.ppd>\n");
        return 2;
    }
    try {
        host::pipeline::JobSettings driver;
        host::cli::ReadDriverFolder(host::cli::AbsolutePath(argv[1]), &driver);
        host::cli::DriverCapabilities capabilities(host::cli::CapabilitiesText(driver),
                                                   host::cli::DefaultTicketText(driver));
        std::string ppd = host::cups::WritePpd(host::cups::PpdModel(capabilities), "Brix Printer");
        std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
        out << ppd;
        out.close();
        if (!out) throw std::runtime_error(std::string(argv[2]) + ": cannot be written");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "brix-ppdgen: %s\n", error.what());
        return 1;
    }
}
