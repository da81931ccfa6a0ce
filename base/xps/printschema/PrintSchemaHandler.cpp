#include "base/xps/printschema/PrintSchemaHandler.h"

#include <mutex>

namespace base {
namespace xps {
namespace printschema {

namespace {

std::mutex& PrefixMutex()
{
    static std::mutex mutex;
    return mutex;
}
CComBSTR& PrivatePrefixStore()
{
    static CComBSTR prefix;
    return prefix;
}
CComBSTR& FixedPrivatePrefixStore()
{
    static CComBSTR prefix;
    return prefix;
}

}  // namespace

void PrintSchemaHandler::SetPrivatePrefix(BSTR prefix)
{
    std::wstring text = (prefix && *prefix) ? std::wstring(prefix) + L":" : std::wstring();
    std::lock_guard<std::mutex> lock(PrefixMutex());
    PrivatePrefixStore() = text.c_str();
}

CComBSTR PrintSchemaHandler::GetPrivatePrefix()
{
    std::lock_guard<std::mutex> lock(PrefixMutex());
    return PrivatePrefixStore();
}

void PrintSchemaHandler::SetFixedPrivatePrefix()
{
    std::lock_guard<std::mutex> lock(PrefixMutex());
    FixedPrivatePrefixStore() = L"ns0000:";
}

CComBSTR PrintSchemaHandler::GetFixedPrivatePrefix()
{
    std::lock_guard<std::mutex> lock(PrefixMutex());
    return FixedPrivatePrefixStore();
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
