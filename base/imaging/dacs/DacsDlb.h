#pragma once

#include "base/imaging/dacs/IDacsDlbBase.h"
#include "base/imaging/dacs/IParameterBlock.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <string>

namespace base {
namespace imaging {
namespace dacs {

class ParameterBlock;

// A DACS parameter file: signature "HOST_DRV", header text and a directory
// of named blocks at file offsets. Filled once by Read, then only queried.
class DacsDlb : public IDacsDlbBase {
public:
    static constexpr std::size_t SignatureSize = 8;
    static constexpr std::size_t HeaderTextSize = 16;
    static constexpr std::size_t DirectoryEntrySize = 28;

    DacsDlb();
    ~DacsDlb() override = default;

    std::istream& Read(std::istream& stream) override;
    std::string GetSignature() const;
    std::string GetHeaderText() const;
    // The block of exactly that name, or null.
    boost::shared_ptr<IParameterBlock> GetParameterBlock(const std::string& name) const;

private:
    char m_signature[SignatureSize];
    char m_headerText[HeaderTextSize];
    unsigned char m_reserved[4];
    std::map<std::string, boost::shared_ptr<ParameterBlock>> m_blocks;
};

}  // namespace dacs
}  // namespace imaging
}  // namespace base
