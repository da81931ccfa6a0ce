#include "base/xps/printschema/PrintSchemaParamManager.h"

#include "base/exception/ErrorText.h"

#include <stdexcept>

namespace base {
namespace xps {
namespace printschema {

void PrintSchemaParamManager::Register(IPrintSchemaOperation* pParam)
{
    if (!pParam) BASE_THROW(std::invalid_argument, "pParam is null.");
    m_params.insert(pParam);
}

void PrintSchemaParamManager::ReadAll(IXMLDOMDocument2* pPrintSchema)
{
    if (!pPrintSchema) BASE_THROW(std::invalid_argument, "pPrintSchema is null.");
    for (const std::function<void()>& restore : m_initialValues) restore();
    for (IPrintSchemaOperation* param : m_params) param->ReadFrom(pPrintSchema);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
