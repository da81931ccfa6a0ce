#pragma once

#include "base/xps/GdiMatrix.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace foldwright {

typedef std::vector<base::xps::FloatRect> RectList;

class BookletUtility {
public:
    // The two halves of a sheet whose right and bottom margins equal its left
    // and top ones: top half first when bound at the left or top, else bottom
    // half first.
    static RectList MakeHalves(bool bindLeftTop, const base::xps::FloatRect& rect);
    // halves[index]; std::logic_error (logged) past the end.
    static base::xps::FloatRect GetHalf(size_t index, const RectList& halves);

    // Puts a list whose size is a multiple of four in saddle-stitch order:
    // side i holds pages (i + 1, N - i) for even i and (N - i, i + 1) for odd i.
    template <class T>
    static void ArrangeFoldingOrder(std::vector<T>& entries)
    {
        const size_t count = entries.size();
        const size_t half = count / 2;
        std::vector<T> arranged(count);
        for (size_t i = 0; i < half; ++i) arranged[2 * i] = entries[i];
        for (size_t j = 0; j < half; ++j) arranged[count - 1 - 2 * j] = entries[half + j];
        for (size_t i = 1; i < half; i += 2) std::swap(arranged[2 * i], arranged[2 * i + 1]);
        entries.swap(arranged);
    }
};

}  // namespace foldwright
