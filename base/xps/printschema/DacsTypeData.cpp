/*
 * Handles the ticket setting that selects where the colour parameters come from, and guards the
 * file name that goes with the File option. Names from a ticket and names from a caller both end
 * in AcceptFileName, which stores a name only if IsDriverFolderFileName agrees. An empty
 * m_fileName therefore means that no name was given or that it was refused.
 */
#include "base/xps/printschema/DacsTypeData.h"

#include "base/logging/Log.h"
#include "base/xps/printschema/FeatureScopeFamily.h"

#include <algorithm>
#include <cwctype>

namespace base {
namespace xps {
namespace printschema {

namespace {

// Built when the module loads.
const bool tablesBuilt = (DacsTypeFeature::Instance(), DacsTypeOption::Instance(), true);

}  // namespace

DacsTypeFeature::DacsTypeFeature()
{
    AddQname(SchemaNamespace::Private, L"JobDacsType");
}

const DacsTypeFeature& DacsTypeFeature::Instance()
{
    static const DacsTypeFeature instance;
    return instance;
}

DacsTypeOption::DacsTypeOption()
{
    AddQname(SchemaNamespace::Private, L"Debug");
    AddQname(SchemaNamespace::Private, L"File");
}

const DacsTypeOption& DacsTypeOption::Instance()
{
    static const DacsTypeOption instance;
    return instance;
}

DacsTypeData::DacsTypeData(int featureId, int optionId)
    : PrintTicketFunctionOption(featureId, optionId)
{
}

Scope DacsTypeData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::JobOnly, FeatureIdOrNone());
}

int DacsTypeData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::JobOnly, scope, __FILE__, __LINE__, false);
}

namespace {

// Compares only the part before the first dot, in upper case, because Windows reserves device
// names in any case and also with an extension: "nul.txt" yields "NUL" and matches. COM1 to COM9
// and LPT1 to LPT9 match by pattern, while "COM10" has five characters and does not.
bool IsDeviceName(const std::wstring& name)
{
    std::wstring stem = name.substr(0, name.find(L'.'));
    std::transform(stem.begin(), stem.end(), stem.begin(), [](wchar_t c) { return wchar_t(std::towupper(c)); });
    static const wchar_t* const devices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* device : devices)
        if (stem == device) return true;
    return stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
           stem[3] >= L'1' && stem[3] <= L'9';
}

}  // namespace

bool DacsTypeData::IsDriverFolderFileName(const std::wstring& name)
{
    // The empty test must come first, since back() on an empty string is undefined.
    if (name.empty() || name == L"." || name == L"..") return false;
    // Windows drops trailing dots and blanks when it opens a file, so such a name would reach a
    // different file from the one spelled here.
    if (name.back() == L'.' || name.back() == L' ') return false;
    for (wchar_t c : name)
        if (c == L'/' || c == L'\\' || c == L':' || c < 0x20 || c == L'*' || c == L'?' || c == L'"' || c == L'<' ||
            c == L'>' || c == L'|')
            return false;
    return !IsDeviceName(name);
}

void DacsTypeData::AcceptFileName(const std::wstring& name)
{
    // Clearing first means a refused name never leaves the previous one in use. An empty name ends
    // here without a log entry.
    m_fileName.clear();
    if (name.empty()) return;
    if (!IsDriverFolderFileName(name)) {
        logging::Log::WriteError(2, BASE_WFILE, __LINE__, 0,
                                 L"JobDacsType FileName \"%ls\" refused: only a file name inside the driver folder "
                                 L"is accepted.",
                                 name.c_str());
        return;
    }
    m_fileName = name;
}

void DacsTypeData::SetFileName(const wchar_t* fileName)
{
    // Null counts as empty. The text is copied before AcceptFileName clears m_fileName, so passing
    // a pointer from GetFileName() works.
    AcceptFileName(fileName ? std::wstring(fileName) : std::wstring());
}

void DacsTypeData::ReadParameters(PrintSchemaHandler& handler, const Qname& feature)
{
    m_fileName.clear();
    // m_optionId must be set before this call, because any option other than File leaves the name
    // empty.
    if (m_optionId != DacsTypeSchema::File) return;
    std::wstring name;
    if (FAILED(handler.GetPropertyValue(feature.m_localName, L"FileName", &name, feature.m_namespace,
                                        SchemaNamespace::Private)))
        return;
    AcceptFileName(name);
}

void DacsTypeData::WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope)
{
    if (m_optionId != DacsTypeSchema::File) return;
    WriteStringProperty(handler, pOption, Qname(SchemaNamespace::Private, L"FileName"), m_fileName, L"string");
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
