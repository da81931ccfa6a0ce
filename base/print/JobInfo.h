#pragma once

#include <windows.h>

#include <boost/shared_array.hpp>

#include <string>

namespace base {
namespace print {

// The spooler's record of one print job: its document and user names, read
// when the object is built.
class JobInfo {
public:
    JobInfo(HANDLE printer, DWORD jobId);
    virtual ~JobInfo() = default;

    virtual const std::wstring& GetDocumentName() const;
    virtual const std::wstring& GetUserName() const;

private:
    boost::shared_array<BYTE> m_pBuffer;
    std::wstring m_documentName;
    std::wstring m_userName;
};

}  // namespace print
}  // namespace base
