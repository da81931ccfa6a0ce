/*
 * Carries a filter through its pipeline calls: InitializeFilter stores the three interfaces,
 * StartOperation runs the derived class's job and finish step, and ShutdownOperation relays a
 * cancel. The driver configuration is built on demand from the property bag, so InitializeFilter
 * has to come first. Exceptions are turned into HRESULTs at these entry points because the caller
 * reaches them through COM.
 */
#include "base/xps/filterpipeline/XpsFilterBase.h"

#include "base/utility/SafeCoInit.h"
#include "base/utility/VariantUtility.h"
#include "base/xps/filterpipeline/EntryPoint.h"
#include "base/xps/printschema/PrintSchemaHandler.h"

#include <atlbase.h>
#include <oleauto.h>


namespace base {
namespace xps {
namespace filterpipeline {

XpsFilterBase::~XpsFilterBase()
{
    // Goes before the property bag that supplied the printer handle it was built from.
    m_pDriverInfo.reset();
    if (m_pManagerControl) m_pManagerControl->Release();
    if (m_pPropertyBag) m_pPropertyBag->Release();
    if (m_pCommunicator) m_pCommunicator->Release();
}

HRESULT XpsFilterBase::InitializeFilter(IInterFilterCommunicator* communicator, IPrintPipelinePropertyBag* propertyBag,
                                        IPrintPipelineManagerControl* managerControl)
{
    if (!communicator || !propertyBag || !managerControl) return E_FAIL;
    Replace(m_pCommunicator, communicator);
    Replace(m_pPropertyBag, propertyBag);
    Replace(m_pManagerControl, managerControl);
    // The interfaces are already held when this step can fail, so after an error return they stay
    // held until the destructor releases them.
    try {
        const wchar_t* prefix = GetDriverInfo()->GetNamespacePrefix();
        CComBSTR published(prefix);
        printschema::PrintSchemaHandler::SetPrivatePrefix(published);
    }
    BASE_ENTRY_POINT_CATCH_ALL
    return S_OK;
}

HRESULT XpsFilterBase::StartOperation()
{
    if (!m_pCommunicator || !m_pPropertyBag || !m_pManagerControl) return E_FAIL;
    try {
        HRESULT result = S_OK;
        // Lives outside the inner try so that COM stays initialised through OnEndOperation and the
        // shutdown request, also after a failed job.
        utility::SafeCoInit coInit;
        try {
            OnStartOperation();
        } catch (...) {
            // The failure is kept rather than returned here, so that the finish step still runs;
            // it is then both reported to the pipeline and returned.
            result = MapEntryPointException(__FILE__, __LINE__);
        }
        OnEndOperation();
        if (FAILED(result)) RequestPipelineShutdown(result);
        return result;
    }
    BASE_ENTRY_POINT_CATCH_ALL
}

HRESULT XpsFilterBase::ShutdownOperation()
{
    bool failed = false;
    try {
        OnCancelRequested();
        OnShutdownOperation();
    } catch (...) {
        failed = true;
    }
    // A separate try, so that FilterFinished is called even when the cancel step threw. A failure
    // in either part makes the result E_FAIL.
    try {
        if (m_pManagerControl && FAILED(m_pManagerControl->FilterFinished())) failed = true;
    } catch (...) {
        failed = true;
    }
    return failed ? E_FAIL : S_OK;
}

utility::DriverInfo* XpsFilterBase::GetDriverInfo()
{
    if (!m_pPropertyBag) BASE_THROW(std::logic_error, "invalid function call sequence.");
    // The printer handle is fetched once; later calls return the cached object without asking the
    // property bag again.
    if (!m_pDriverInfo) {
        utility::ScopedVariant handle;
        BASE_THROW_IF_FAILED(m_pPropertyBag->GetProperty(L"PrinterHandle", &handle));
        m_pDriverInfo = std::make_shared<utility::DriverInfo>(utility::HandleFromVariant(handle.Get()));
    }
    return m_pDriverInfo.get();
}

void XpsFilterBase::RequestPipelineShutdown(HRESULT hr)
{
    if (!m_pManagerControl) return;
    BASE_THROW_IF_FAILED(m_pManagerControl->RequestShutdown(hr, nullptr));
}

void XpsFilterBase::RequestReader(void** reader)
{
    // The communicator is null until InitializeFilter has stored it, so an early request throws
    // instead of dereferencing null.
    if (!m_pCommunicator) throw std::logic_error("This function must be called after SetUp() call.");
    BASE_THROW_IF_FAILED(m_pCommunicator->RequestReader(reader));
}

void XpsFilterBase::RequestWriter(void** writer)
{
    if (!m_pCommunicator) throw std::logic_error("This function must be called after SetUp() call.");
    BASE_THROW_IF_FAILED(m_pCommunicator->RequestWriter(writer));
}

}  // namespace filterpipeline
}  // namespace xps
}  // namespace base
