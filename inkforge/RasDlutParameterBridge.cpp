/*
 * Selects the colour tables for a ticket and hands them out by index. SetUp chooses between the
 * built-in table and a DACS file in the driver directory, LoadDacsFile reads that file, and
 * DoGetDlutParameter answers from the current source. They share m_dacsPath, where an empty path
 * means the built-in table.
 */
#include "inkforge/RasDlutParameterBridge.h"

#include "base/exception/ErrorText.h"
#include "base/imaging/dacs/IParameterBlock.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace inkforge {
namespace rasterfilter {

using base::xps::printschema::DacsTypeSchema;

const char* const RasDlutParameterBridge::DlutBlockName = "P_DLUT_______PRT_QK7_V01";

namespace {

bool IsRegularFile(const std::filesystem::path& path)
{
    // The error_code overload answers false for a path that cannot be queried, where the other
    // overload would throw.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

RasDlutParameterBridge::RasDlutParameterBridge() : m_pDacsDlb(nullptr) {}

void RasDlutParameterBridge::SetUp(const base::utility::DriverInfo& driverInfo, const PrintTicketParams& params)
{
    m_dacsType = params.GetDacsTypeData();
    if (m_dacsType.GetOptionId() != DacsTypeSchema::File) {
        // Clearing the path is enough to return to the built-in table. The loaded object stays in
        // memory, but naming the same file again later reads it anew.
        m_dacsPath.clear();
        return;
    }
    // The data object keeps only plain file names of the driver folder.
    const std::filesystem::path path =
        std::filesystem::path(driverInfo.GetDriverDirectory()) / m_dacsType.GetFileName();
    // A name that is no regular file leaves the previous source current, whether built-in or
    // loaded.
    if (path.wstring() == m_dacsPath || !IsRegularFile(path)) return;
    LoadDacsFile(path.wstring());
}

void RasDlutParameterBridge::LoadDacsFile(const std::wstring& path)
{
    std::ifstream stream(std::filesystem::path(path), std::ios::binary);
    if (!stream) BASE_THROW(std::runtime_error, "the DACS file could not be opened.");
    // Read into a fresh object so that a broken file leaves the previous
    // table source in use.
    std::unique_ptr<base::imaging::dacs::DacsDlb> pDacsDlb(new base::imaging::dacs::DacsDlb());
    pDacsDlb->Read(stream);
    // The move frees the previous object, so the raw pointer is renewed right after it. The path
    // follows last and so names a file that was read completely.
    m_pLoadedDacsDlb = std::move(pDacsDlb);
    m_pDacsDlb = m_pLoadedDacsDlb.get();
    m_dacsPath = path;
}

const base::imaging::IDlutParameter* RasDlutParameterBridge::DoGetDlutParameter(std::uint16_t index)
{
    if (m_dacsPath.empty()) return &m_defaultDlutParameter;
    if (!m_pDacsDlb) BASE_THROW(std::invalid_argument, "dacsDlb is null.");
    boost::shared_ptr<base::imaging::dacs::IParameterBlock> block = m_pDacsDlb->GetParameterBlock(DlutBlockName);
    if (!block) BASE_THROW(std::logic_error, "IParameterBlock couldn't be retrieved form dacs.");
    boost::shared_ptr<base::imaging::dacs::IParameter> parameter;
    try {
        parameter = block->Get(index);
    } catch (const std::exception&) {
        // An index that makes Get throw is handled like an empty entry: the cast of a null pointer
        // gives null, and both cases end in the logic_error below.
        parameter.reset();
    }
    const base::imaging::IDlutParameter* dlut = dynamic_cast<const base::imaging::IDlutParameter*>(parameter.get());
    if (!dlut) BASE_THROW(std::logic_error, "IDlutParameter couldn't be retrieved form dacs.");
    return dlut;
}

}  // namespace rasterfilter
}  // namespace inkforge
