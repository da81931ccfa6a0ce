/*
 * Supplies Convert with the two streams of a single page and a handler that turns the markup by
 * the stored angle.
 */
#include "base/xps/FixedPageMatrixInserter.h"

#include "base/exception/ErrorText.h"
#include "base/xps/PageLayoutSaxHandler.h"

namespace base {
namespace xps {

// The page is kept without a reference and used without a null check, so it must be valid and
// outlive this object.
FixedPageMatrixInserter::FixedPageMatrixInserter(float angle, IFixedPage* page) : m_angle(angle), m_pPage(page) {}

IPrintReadStream* FixedPageMatrixInserter::GetSourceStream()
{
    // GetStream hands out a reference, which passes straight on to Convert and is released there.
    IPrintReadStream* stream = nullptr;
    BASE_THROW_IF_FAILED(m_pPage->GetStream(&stream));
    return stream;
}

IPrintWriteStream* FixedPageMatrixInserter::GetTargetStream()
{
    IPrintWriteStream* stream = nullptr;
    BASE_THROW_IF_FAILED(m_pPage->GetWriteStream(&stream));
    return stream;
}

ISAXContentHandler* FixedPageMatrixInserter::CreateContentHandler(std::ostream* output)
{
    return new PageLayoutSaxHandler(output, m_angle, 1.0f, false, FloatRect());
}

}  // namespace xps
}  // namespace base
