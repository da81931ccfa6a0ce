#pragma once

#include "base/imaging/CST/CST.h"
#include "base/imaging/CST/DlutParameterBridge.h"
#include "base/imaging/CST/ICstConfiguration.h"
#include "inkforge/rasterfilter/RasterDecorator.h"

#include <boost/shared_array.hpp>

#include <cstddef>

namespace inkforge {
namespace rasterfilter {

// The colour stage: converts the rasterizer's BGRA blocks to C, M, Y, K or K
// through the colour engine, one engine per block, and hands each block on in
// pieces of a few lines. A piece is converted as it is read: line by line
// into the next link's own memory (ILineSource), or the first time its data
// is asked for, into one output buffer the stage owns and reuses for every
// piece of the document.
class DlutRasterFilter : public RasterDecorator {
public:
    // The bridge and the configuration stay the caller's.
    DlutRasterFilter(IRasterFilter* pNext, base::imaging::cst::DlutParameterBridge* pDlutParameterBridge,
                     const base::imaging::cst::ICstConfiguration* pCstConfiguration);
    ~DlutRasterFilter() override = default;

    bool StartPage(base::imaging::IRasterInformation* pInformation,
                   IPageConfiguration* pPageConfiguration) override;
    bool WriteRasterBlock(base::imaging::IRasterImage* pImage) override;

    // true for BGRA, false for the other known types; std::invalid_argument
    // for an unknown type.
    static bool CheckImageType(std::int32_t imageType);

private:
    // Bytes read and written per piece of a block: few enough lines that the
    // converted ones are still in the core's cache when the compression
    // stage reads them.
    static constexpr std::size_t PieceBytes = 256 * 1024;

    class ConvertedPiece;
    static void RequireSupported(std::int32_t imageType);
    static void CheckBlockLayout(const base::imaging::IRasterImage& image);
    // The output buffer for a block of dataSize bytes whose converted lines
    // fill its first lineBytes: grown when too small, its rest kept zero.
    boost::shared_array<std::uint8_t> OutputBuffer(std::size_t dataSize, std::size_t lineBytes);

    base::imaging::cst::DlutParameterBridge* m_pDlutParameterBridge;
    const base::imaging::cst::ICstConfiguration* m_pCstConfiguration;
    boost::shared_array<std::uint8_t> m_pOutput;
    std::size_t m_outputCapacity = 0;
    std::size_t m_outputDirtyEnd = 0;  // bytes from here to the capacity are zero
};

}  // namespace rasterfilter
}  // namespace inkforge
