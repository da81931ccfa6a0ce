// The driver's filter pipeline configuration: the filters in order, each with
// its module file, class identifier and the form it reads and writes.
#pragma once

#include <objbase.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace host {
namespace pipeline {

enum class Form { Bytes, Parts };

struct FilterConfig {
    std::string name;
    std::string module;  // a file name, no folder
    CLSID clsid;
    Form input;
    Form output;
};

class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"; false when malformed.
bool ParseGuid(const std::string& text, GUID* guid);

// Reads the configuration text; sourceName names it in error texts.
std::vector<FilterConfig> ParsePipelineConfig(const std::string& text, const std::string& sourceName);
std::vector<FilterConfig> ReadPipelineConfig(const std::string& path);

}  // namespace pipeline
}  // namespace host
