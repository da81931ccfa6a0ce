// Where a program finds the filter modules and the default driver package:
// relative to its own file, so that an installed tree works wherever it is
// moved. Installed, the tree is P/bin (xpspipe), P/lib/cups/filter (the CUPS
// filter), P/lib/brix (the modules) and P/share/brix/driver/default; the build
// lays its output out alike (modules in BUILD/modules, the package copied to
// BUILD/share/brix/driver/default, programs one folder below BUILD).
#pragma once

#include <string>
#include <vector>

namespace host {
namespace cli {

// The folder of the running program (/proc/self/exe); empty if unknown.
std::string ProgramFolder();

struct InstallTree {
    std::string root;     // empty when no tree was found
    std::string modules;  // root/lib/brix, or root/modules in a build tree
    std::string driver;   // root/share/brix/driver/default
};

// The first of the given folders (relative to the program's folder, such as
// ".." for a program in P/bin) that holds the default driver package and a
// module folder.
InstallTree FindInstallTree(const std::vector<std::string>& rootsFromProgram);

}  // namespace cli
}  // namespace host
