/*
 * Loads a parameter file by walking its directory, jumping to each block and back. Read checks the
 * signature, stores the header fields and hands the blocks one common session, which bounds
 * offsets and total work. The getters only query what Read stored; before it they give empty text
 * and null.
 */
#include "base/imaging/dacs/DacsDlb.h"

#include "base/imaging/dacs/DacsReadSession.h"
#include "base/imaging/dacs/ParameterBlock.h"

#include <boost/make_shared.hpp>

#include <cstring>

namespace base {
namespace imaging {
namespace dacs {
namespace {

const char kSignature[] = "HOST_DRV";

}  // namespace

DacsDlb::DacsDlb()
{
    std::memset(m_signature, 0, sizeof(m_signature));
    std::memset(m_headerText, 0, sizeof(m_headerText));
    std::memset(m_reserved, 0, sizeof(m_reserved));
}

std::istream& DacsDlb::Read(std::istream& stream)
{
    boost::shared_ptr<DacsReadSession> session = boost::make_shared<DacsReadSession>(stream);
    char signature[SignatureSize];
    ReadExact(stream, signature, sizeof(signature));
    // Compares the eight characters without the array's terminating zero. The member is set only
    // after a match.
    if (std::memcmp(signature, kSignature, SignatureSize) != 0) FailInvalidFormat();
    std::memcpy(m_signature, signature, sizeof(m_signature));
    ReadExact(stream, m_headerText, sizeof(m_headerText));
    ReadExact(stream, m_reserved, sizeof(m_reserved));

    const std::uint32_t count = ReadBigEndian32(stream);
    // The product is formed in 64 bits: 200000000 entries make 5600000000 bytes, which 32 bits
    // could not hold. An impossible count fails here, before the loop.
    session->Require(stream, std::uint64_t(count) * DirectoryEntrySize);
    session->Charge(std::uint64_t(count) * DirectoryEntrySize);
    // Entries that point at the same offset share one block.
    std::map<std::uint32_t, boost::shared_ptr<ParameterBlock>> blocksByOffset;
    for (std::uint32_t i = 0; i < count; ++i) {
        char directoryName[ParameterBlock::NameSize];
        ReadExact(stream, directoryName, sizeof(directoryName));
        const std::uint32_t offset = ReadBigEndian32(stream);
        // Reading a block moves the stream, so the position of the next directory entry is noted
        // first.
        const std::streamoff resume = session->Tell(stream);
        // A new offset gets a null entry here; filling it through the reference lets later entries
        // reuse the block.
        boost::shared_ptr<ParameterBlock>& block = blocksByOffset[offset];
        if (!block) {
            boost::shared_ptr<ParameterBlock> fresh = boost::make_shared<ParameterBlock>(session);
            session->Seek(stream, offset);
            fresh->Read(stream);
            block = fresh;
        }
        // A later block of the same name replaces an earlier one.
        m_blocks[block->GetName()] = block;
        session->Seek(stream, resume);
    }
    return stream;
}

std::string DacsDlb::GetSignature() const
{
    return TextOfField(m_signature, sizeof(m_signature));
}

std::string DacsDlb::GetHeaderText() const
{
    return TextOfField(m_headerText, sizeof(m_headerText));
}

boost::shared_ptr<IParameterBlock> DacsDlb::GetParameterBlock(const std::string& name) const
{
    auto found = m_blocks.find(name);
    // The caller shares ownership, so a block it holds outlives this object.
    return found == m_blocks.end() ? boost::shared_ptr<IParameterBlock>() : found->second;
}

}  // namespace dacs
}  // namespace imaging
}  // namespace base
