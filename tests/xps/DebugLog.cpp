// Prints the log to stderr when BRIX_TEST_LOG is set, for diagnosing failures.
#include "base/logging/Log.h"

#include <cstdio>
#include <cstdlib>

namespace {

class StderrConsumer : public base::logging::ILogConsumer {
public:
    void Write(int, const std::string& text) override { std::fputs(text.c_str(), stderr); }
    void Write(int, const std::wstring& text) override { std::fprintf(stderr, "%ls", text.c_str()); }
};

StderrConsumer g_consumer;

struct Registration {
    Registration()
    {
        if (std::getenv("BRIX_TEST_LOG")) base::logging::Log::RegisterConsumer(&g_consumer);
    }
} g_registration;

}  // namespace
