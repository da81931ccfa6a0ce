// Feeds arbitrary bytes to the DACS parameter file reader and walks whatever
// it accepted.

#include "base/imaging/dacs/DacsDlb.h"
#include "base/imaging/dacs/IDlutParameter.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The explicit length keeps NUL bytes in the data; a plain C string would end at the first
    // one.
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size), std::ios::in | std::ios::binary);
    base::imaging::dacs::DacsDlb dacs;
    try {
        dacs.Read(stream);
    } catch (const std::runtime_error&) {
        // A runtime_error is the accepted way to refuse a file. Other exception types leave the
        // function and count as findings.
        return 0;
    }
    for (const char* name : {"P_DLUT_______PRT_QK7_V01", "P_TRP", "P_EE"}) {
        auto block = dacs.GetParameterBlock(name);
        if (!block) continue;
        for (std::size_t i = 0; i < block->GetCount() && i < 16; ++i) {
            auto parameter = block->Get(static_cast<std::uint16_t>(i));
            if (auto lut = dynamic_cast<const base::imaging::IDlutParameter*>(parameter.get())) {
                // Reads the last byte behind the curves and the four-byte entries, so a table that
                // is too short shows under a memory checker. The volatile keeps the read from
                // being optimised away.
                volatile std::uint8_t last = lut->GetLut()[base::imaging::IDlutParameter::CurveBytes +
                                                           4 * base::imaging::IDlutParameter::EntryCount - 1];
                (void)last;
            }
        }
    }
    return 0;
}
