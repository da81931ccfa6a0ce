// The embedded default driver package in a folder of the test's own, changed
// only where a test needs it: a 300 dpi resolution beside 600 (so that whole
// documents print quickly under the sanitizers) and a spool copy that stays,
// which is the package as the layout filters placed its pages.
#pragma once

#include "../host/TestSupport.h"

#include <string>
#include <vector>

namespace printtest {

class PrintDriver {
public:
    explicit PrintDriver(const hosttest::TempFolder& folder);
    // Prints input to output with the default pipeline at 300 dpi, copies left
    // to the printer; settings are further -o values, ticket a --ticket file.
    hosttest::RunResult Print(const std::string& input, const std::string& output,
                              const std::vector<std::string>& settings = {}, const std::string& ticket = "") const;
    // The placed package the last Print left (the spool copy), empty if none.
    std::string PlacedPackage() const;

    static constexpr int kDpi = 300;

private:
    std::string m_folder;
    std::string m_driver;
    std::string m_drives;
};

}  // namespace printtest
