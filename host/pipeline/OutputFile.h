// The job's output file, written privately: a temporary file of mode 0600 in
// the target's folder (exclusive create, no link following), renamed to the
// target only when the job succeeded and removed otherwise.
#pragma once

#include <string>

namespace host {
namespace pipeline {

class OutputFile {
public:
    // Throws std::runtime_error naming the file and the problem. Without
    // replace an existing target is refused.
    OutputFile(const std::string& target, bool replace);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    int Descriptor() const { return m_fd; }
    // Flushes and moves the temporary file to the target; throws on failure.
    void Commit();
    // Removes the temporary file.
    void Discard();

private:
    std::string m_target;
    std::string m_temporary;
    bool m_replace;
    int m_fd = -1;
};

}  // namespace pipeline
}  // namespace host
