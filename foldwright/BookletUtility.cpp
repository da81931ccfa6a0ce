/*
 * Cuts a sheet into two halves in binding order and picks one by slot index.
 */
#include "foldwright/BookletUtility.h"

#include "base/exception/ErrorText.h"

#include <stdexcept>

namespace foldwright {

using base::xps::FloatRect;

RectList BookletUtility::MakeHalves(bool bindLeftTop, const FloatRect& rect)
{
    // With equal margins left + right is the full sheet width: 10 and 806 give 816. The height
    // works the same way.
    const float width = rect.m_right + rect.m_left;
    const float halfHeight = (rect.m_top + rect.m_bottom) / 2;
    const FloatRect top{0.0f, 0.0f, width, halfHeight};
    const FloatRect bottom{0.0f, halfHeight, width, 2 * halfHeight};
    return bindLeftTop ? RectList{top, bottom} : RectList{bottom, top};
}

FloatRect BookletUtility::GetHalf(size_t index, const RectList& halves)
{
    if (index >= halves.size()) BASE_THROW(std::logic_error, "Unexpected pageIndex has been specified.");
    return halves[index];
}

}  // namespace foldwright
