#include "base/xps/filterpipeline/EntryPoint.h"

#include "base/exception/HresultError.h"
#include "base/logging/Log.h"

#include <exception>
#include <new>

namespace base {
namespace xps {
namespace filterpipeline {

HRESULT MapEntryPointException(const char* file, int line)
{
    try {
        throw;
    } catch (const std::bad_alloc& error) {
        logging::Log::WriteText(2, error.what());
        return E_OUTOFMEMORY;
    } catch (const exception::HresultError& error) {
        logging::Log::WriteText(2, error.what());
        return error.GetHresult();
    } catch (const std::exception& error) {
        logging::Log::WriteText(2, error.what());
        return E_FAIL;
    } catch (...) {
        logging::Log::WriteError(2, file, line, 0, "Unexpected exception has occured.");
        return E_UNEXPECTED;
    }
}

}  // namespace filterpipeline
}  // namespace xps
}  // namespace base
