#pragma once

#include "base/xps/filterpipeline/XpsFilterBase.h"

#include <string>
#include <vector>

namespace spooltap {

// Copies the spooled job to a file, publishes the file's name under
// "BX_TemporaryXpsFilename" before anything is sent on, then sends the file's
// content to the next filter. The copy is temporary unless the driver's
// [Debug] LogOutput pattern has literal text, in which case it stays.
class LogOutputXpsFilter : public base::xps::filterpipeline::XpsFilterBase {
public:
    static const wchar_t* const TemporaryFileProperty;
    static const size_t ChunkSize = 102400;

protected:
    void OnStartOperation() override;
    void OnEndOperation() override {}
    void OnShutdownOperation() override;

private:
    // Where this job's copy goes; empty when no copy can be made.
    struct CopyTarget {
        std::string path;
        bool temporary = false;
    };
    CopyTarget ChooseTarget();
    void CopyThroughFile(IPrintReadStream* reader, IPrintWriteStream* writer, const CopyTarget& target,
                         std::vector<BYTE>& buffer);
    void Publish(const std::string& path);
    bool IsTemporaryCopy();
};

}  // namespace spooltap
