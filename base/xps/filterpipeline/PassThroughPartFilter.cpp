#include "base/xps/filterpipeline/PassThroughPartFilter.h"

namespace base {
namespace xps {
namespace filterpipeline {

PassThroughPartFilter::~PassThroughPartFilter()
{
    if (m_pWriter) m_pWriter->Release();
}

void PassThroughPartFilter::OnStartOperation()
{
    GetWriter<IXpsDocumentConsumer>(&m_pWriter);
    if (!m_pWriter) throw std::logic_error("m_pWriter could not get.");
    XpsDocumentProviderFilterBase::OnStartOperation();
    BASE_THROW_IF_FAILED(m_pWriter->CloseSender());
}

void PassThroughPartFilter::OnShutdownOperation()
{
    // Closing the sender ends the next filter's reading; the pipeline
    // tolerates a second close after the job's own.
    if (m_pWriter) m_pWriter->CloseSender();
}

void PassThroughPartFilter::OnUnknownPart(IUnknown** part)
{
    BASE_THROW_IF_FAILED(m_pWriter->SendXpsUnknown(*part));
}

void PassThroughPartFilter::OnFixedPage(IFixedPage** page)
{
    BASE_THROW_IF_FAILED(m_pWriter->SendFixedPage(*page));
}

void PassThroughPartFilter::OnFixedDocument(IFixedDocument** document)
{
    BASE_THROW_IF_FAILED(m_pWriter->SendFixedDocument(*document));
}

void PassThroughPartFilter::OnFixedDocumentSequence(IFixedDocumentSequence** sequence)
{
    BASE_THROW_IF_FAILED(m_pWriter->SendFixedDocumentSequence(*sequence));
}

void PassThroughPartFilter::OnXpsDocument(IXpsDocument** document)
{
    BASE_THROW_IF_FAILED(m_pWriter->SendXpsDocument(*document));
}

}  // namespace filterpipeline
}  // namespace xps
}  // namespace base
