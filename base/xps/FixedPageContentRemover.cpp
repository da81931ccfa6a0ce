/*
 * Supplies what the base class's Convert needs to blank a page: the two streams given at
 * construction and a handler that writes the root only.
 */
#include "base/xps/FixedPageContentRemover.h"

#include "base/xps/BlankPageBuildSaxHandler.h"

namespace base {
namespace xps {

FixedPageContentRemover::FixedPageContentRemover(IPrintReadStream* source, IPrintWriteStream* target)
    : m_pSource(source), m_pTarget(target)
{
}

IPrintReadStream* FixedPageContentRemover::GetSourceStream()
{
    // Convert releases each stream it gets, so a reference is added for it here.
    if (m_pSource) m_pSource->AddRef();
    return m_pSource;
}

IPrintWriteStream* FixedPageContentRemover::GetTargetStream()
{
    if (m_pTarget) m_pTarget->AddRef();
    return m_pTarget;
}

ISAXContentHandler* FixedPageContentRemover::CreateContentHandler(std::ostream* output)
{
    return new BlankPageBuildSaxHandler(output);
}

}  // namespace xps
}  // namespace base
