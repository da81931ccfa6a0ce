#pragma once

#include "inkforge/rasterfilter/IPjlConfiguration.h"
#include "inkforge/rasterfilter/RasterDecorator.h"

#include <windows.h>

#include <ostream>

namespace inkforge {
namespace rasterfilter {

// Writes the PJL job header before, and the PJL trailer after, everything
// the next link writes for a fixed document, into the same stream.
class PjlRasterFilter : public RasterDecorator {
public:
    // Neither the stream nor the configuration is owned.
    PjlRasterFilter(IRasterFilter* pNext, std::ostream& output, const IPjlConfiguration& configuration);
    ~PjlRasterFilter() override = default;

    // The header, then the next link's StartDocument (not called when the
    // header fails).
    bool StartDocument() override;
    // The next link's EndDocument, then the trailer whatever its result.
    bool EndDocument() override;

protected:
    // The date and time the header carries.
    virtual SYSTEMTIME GetLocalDateTime() const;

private:
    void WriteJobHeader();
    void WriteJobTrailer();

    std::ostream& m_output;
    const IPjlConfiguration& m_configuration;
};

}  // namespace rasterfilter
}  // namespace inkforge
