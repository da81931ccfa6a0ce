#pragma once

#include "base/imaging/dacs/DacsReadSession.h"
#include "base/imaging/dacs/IParameterBlock.h"

#include <boost/shared_ptr.hpp>

#include <map>
#include <vector>

namespace base {
namespace imaging {
namespace dacs {

// A named block of a DACS file. Blocks named P_DLUT..., P_TRP... or P_EE...
// carry parameters of that kind and an index table that maps the index a
// caller asks for to a parameter in file order.
class ParameterBlock : public IParameterBlock {
public:
    static constexpr std::size_t NameSize = 24;

    // The session bounds the read; without one the block makes its own.
    explicit ParameterBlock(const boost::shared_ptr<DacsReadSession>& session = boost::shared_ptr<DacsReadSession>());
    ~ParameterBlock() override = default;

    std::istream& Read(std::istream& stream) override;
    std::string GetName() const override { return m_name; }
    boost::shared_ptr<IParameter> Get(std::uint16_t index) const override;
    std::size_t GetCount() const override { return m_index.size(); }

    static ParameterKind KindOfName(const std::string& name);

private:
    void ReadParameters(std::istream& stream, std::streamoff blockStart, ParameterKind kind);
    void ReadIndexTable(std::istream& stream);
    boost::shared_ptr<IParameter> ReadParameter(std::istream& stream, std::streamoff position, ParameterKind kind);

    boost::shared_ptr<DacsReadSession> m_pSession;
    std::string m_name;
    std::vector<boost::shared_ptr<IParameter>> m_parameters;
    std::map<std::uint16_t, boost::shared_ptr<IParameter>> m_index;
};

}  // namespace dacs
}  // namespace imaging
}  // namespace base
