#pragma once

#include "base/logging/ILogConsumer.h"

namespace base {
namespace logging {

// Writes every entry to the debugger output; errors (level 2 and below) are
// also noted for the program that runs the pipeline.
class OutputDbgLogConsumer : public ILogConsumer {
public:
    void Write(int level, const std::string& text) override;
    void Write(int level, const std::wstring& text) override;
};

}  // namespace logging
}  // namespace base
