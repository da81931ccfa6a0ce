#pragma once

#include <cstdint>
#include <map>

namespace tilepress {

// The cell grid of an N-up sheet, as columns and rows of a portrait sheet.
struct NupLayout {
    uint16_t m_pagesPerSheet;
    uint16_t m_columns;
    uint16_t m_rows;
};

// The sheet layouts the filter knows, by pages per sheet.
class NupLayouts {
public:
    // Throws std::logic_error "Nup number you specified is not registered."
    // for a count without layout.
    static const NupLayout& Find(uint16_t pagesPerSheet);

private:
    static const std::map<uint16_t, NupLayout>& Table();
};

}  // namespace tilepress
