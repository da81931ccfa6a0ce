#pragma once

#include <windows.h>

namespace base {
namespace xps {
namespace filterpipeline {

// Maps the exception being handled to the HRESULT a COM entry point returns,
// logging it at level 2: std::bad_alloc -> E_OUTOFMEMORY, HresultError -> its
// HRESULT, any other std::exception -> E_FAIL, anything else -> E_UNEXPECTED
// (logged with the catching position). Call only from inside a catch block.
HRESULT MapEntryPointException(const char* file, int line);

}  // namespace filterpipeline
}  // namespace xps
}  // namespace base

#define BASE_ENTRY_POINT_CATCH_ALL                                                             \
    catch (...)                                                                                \
    {                                                                                          \
        return ::base::xps::filterpipeline::MapEntryPointException(__FILE__, __LINE__);        \
    }
