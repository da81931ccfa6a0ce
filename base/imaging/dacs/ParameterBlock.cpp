/*
 * Reads one named block: the name picks the parameter kind, a list of offsets leads to the
 * parameters, and an index table maps the caller's indexes onto them. The session, which several
 * blocks can share, checks bounds, meters the bytes read and keeps parameters by kind and offset.
 * ReadParameters has to run before ReadIndexTable, because the table follows the offset list in
 * the stream and is checked against the parameters just loaded.
 */
#include "base/imaging/dacs/ParameterBlock.h"

#include "base/imaging/dacs/DlutParameter.h"
#include "base/imaging/dacs/EEParameter.h"
#include "base/imaging/dacs/TrappingParameter.h"

#include <boost/make_shared.hpp>

#include <stdexcept>

namespace base {
namespace imaging {
namespace dacs {
namespace {

std::size_t FileSizeOf(ParameterKind kind)
{
    switch (kind) {
    case ParameterKind::Dlut: return DlutParameter::FileSize;
    case ParameterKind::Trapping: return TrappingParameter::FileSize;
    case ParameterKind::EdgeEnhancement: return EEParameter::FileSize;
    case ParameterKind::None: break;
    }
    return 0;
}

boost::shared_ptr<IParameter> NewParameter(ParameterKind kind)
{
    switch (kind) {
    case ParameterKind::Dlut: return boost::make_shared<DlutParameter>();
    case ParameterKind::Trapping: return boost::make_shared<TrappingParameter>();
    case ParameterKind::EdgeEnhancement: return boost::make_shared<EEParameter>();
    case ParameterKind::None: break;
    }
    return boost::shared_ptr<IParameter>();
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // compare clips the length to the text, so a name shorter than the prefix simply does not
    // match.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

ParameterBlock::ParameterBlock(const boost::shared_ptr<DacsReadSession>& session) : m_pSession(session) {}

ParameterKind ParameterBlock::KindOfName(const std::string& name)
{
    if (StartsWith(name, "P_DLUT")) return ParameterKind::Dlut;
    if (StartsWith(name, "P_TRP")) return ParameterKind::Trapping;
    if (StartsWith(name, "P_EE")) return ParameterKind::EdgeEnhancement;
    return ParameterKind::None;
}

std::istream& ParameterBlock::Read(std::istream& stream)
{
    // A repeated Read must not mix entries of the earlier block into the new one.
    m_name.clear();
    m_parameters.clear();
    m_index.clear();
    if (!m_pSession) m_pSession = boost::make_shared<DacsReadSession>(stream);

    // Parameter offsets count from the first byte of the name, so the position is taken before the
    // name is read.
    const std::streamoff blockStart = m_pSession->Tell(stream);
    char name[NameSize];
    m_pSession->Charge(NameSize);
    ReadExact(stream, name, sizeof(name));
    m_name = TextOfField(name, sizeof(name));

    const ParameterKind kind = KindOfName(m_name);
    // A block of another kind ends here with a count of 0, and Get then throws for every index.
    if (kind == ParameterKind::None) return stream;
    ReadParameters(stream, blockStart, kind);
    ReadIndexTable(stream);
    return stream;
}

void ParameterBlock::ReadParameters(std::istream& stream, std::streamoff blockStart, ParameterKind kind)
{
    m_pSession->Charge(8);
    std::uint32_t skipped = ReadBigEndian32(stream);
    (void)skipped;
    const std::uint32_t count = ReadBigEndian32(stream);
    // The offsets and the index count must lie in the file before any room is made for them.
    m_pSession->Require(stream, std::uint64_t(count) * 4 + 4);
    // The product is formed in 64 bits: in 32 bits a count of 0x40000000 times 4 would wrap to 0.
    m_pSession->Charge(std::uint64_t(count) * 4);
    m_parameters.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t offset = ReadBigEndian32(stream);
        // Reading a parameter moves the stream away, so the place in the offset list is saved here
        // and restored afterwards.
        const std::streamoff resume = m_pSession->Tell(stream);
        m_parameters.push_back(ReadParameter(stream, blockStart + std::streamoff(offset), kind));
        m_pSession->Seek(stream, resume);
    }
}

boost::shared_ptr<IParameter> ParameterBlock::ReadParameter(std::istream& stream, std::streamoff position,
                                                             ParameterKind kind)
{
    // A parameter already read as this kind at this position is shared and costs no budget.
    if (boost::shared_ptr<IParameter> known = m_pSession->FindParameter(kind, position)) return known;
    m_pSession->Seek(stream, position);
    m_pSession->Require(stream, FileSizeOf(kind));
    m_pSession->Charge(FileSizeOf(kind));
    boost::shared_ptr<IParameter> parameter = NewParameter(kind);
    parameter->Read(stream);
    // Kept only once Read has succeeded, so that a later lookup cannot find a half-filled
    // parameter.
    m_pSession->KeepParameter(kind, position, parameter);
    return parameter;
}

// Index i names the parameter number that serves it; a number beyond the
// parameters read makes the file invalid.
void ParameterBlock::ReadIndexTable(std::istream& stream)
{
    m_pSession->Charge(4);
    const std::uint32_t count = ReadBigEndian32(stream);
    // Without parameters no number could be valid, so the entries are left unread and the count
    // stays 0.
    if (m_parameters.empty()) return;
    // Indexes are 16 bits wide: 0x10000 entries fill 0 to 0xFFFF, and further ones would wrap onto
    // the first.
    if (count > 0x10000) FailInvalidFormat();
    m_pSession->Require(stream, std::uint64_t(count) * 2);
    m_pSession->Charge(std::uint64_t(count) * 2);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint16_t number = ReadBigEndian16(stream);
        if (number >= m_parameters.size()) FailInvalidFormat();
        // Indexes may share a parameter: the numbers 0, 0, 1 give three indexes over two
        // parameters.
        m_index[static_cast<std::uint16_t>(i)] = m_parameters[number];
    }
}

boost::shared_ptr<IParameter> ParameterBlock::Get(std::uint16_t index) const
{
    auto found = m_index.find(index);
    if (found != m_index.end()) return found->second;
    if (index < GetCount()) throw std::logic_error("dacs_dlb file can be invalid format.");
    throw std::out_of_range("invalid index is specified.");
}

}  // namespace dacs
}  // namespace imaging
}  // namespace base
