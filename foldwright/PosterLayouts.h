#pragma once

#include <cstdint>

namespace foldwright {

struct PosterLayout {
    uint16_t m_sheetCount;
    uint16_t m_columns;
    uint16_t m_rows;
};

// The registered poster grids: 4, 9 and 16 sheets.
class PosterLayouts {
public:
    // The grid of that sheet count; std::logic_error (logged) for another.
    static const PosterLayout* Find(unsigned sheetCount);
};

}  // namespace foldwright
