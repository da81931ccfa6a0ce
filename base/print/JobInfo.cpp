#include "base/print/JobInfo.h"

#include "base/exception/ErrorText.h"

#include <winspool.h>

#include <stdexcept>

namespace base {
namespace print {

namespace {

// The spooler leaves a name it does not know null.
std::wstring TextOrEmpty(const wchar_t* text)
{
    return text ? std::wstring(text) : std::wstring();
}

}  // namespace

JobInfo::JobInfo(HANDLE printer, DWORD jobId)
{
    DWORD needed = 0;
    GetJobW(printer, jobId, 2, nullptr, 0, &needed);
    if (needed < sizeof(JOB_INFO_2W)) BASE_THROW(std::runtime_error, "GetJob failed.");
    m_pBuffer.reset(new BYTE[needed]);
    if (!GetJobW(printer, jobId, 2, m_pBuffer.get(), needed, &needed))
        BASE_THROW(std::runtime_error, "GetJob failed.");
    const JOB_INFO_2W* pJob = reinterpret_cast<const JOB_INFO_2W*>(m_pBuffer.get());
    m_documentName = TextOrEmpty(pJob->pDocument);
    m_userName = TextOrEmpty(pJob->pUserName);
}

const std::wstring& JobInfo::GetDocumentName() const
{
    return m_documentName;
}

const std::wstring& JobInfo::GetUserName() const
{
    return m_userName;
}

}  // namespace print
}  // namespace base
