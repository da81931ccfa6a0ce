#include "tilepress/NupLayouts.h"

#include "base/exception/ErrorText.h"

#include <stdexcept>

namespace tilepress {

namespace {

// Built when the module loads.
const bool tableBuilt = (NupLayouts::Find(1), true);

}  // namespace

const std::map<uint16_t, NupLayout>& NupLayouts::Table()
{
    static const std::map<uint16_t, NupLayout> table = {
        {1, {1, 1, 1}},  {2, {2, 1, 2}},  {4, {4, 2, 2}},   {6, {6, 2, 3}},
        {8, {8, 2, 4}},  {9, {9, 3, 3}},  {16, {16, 4, 4}}, {32, {32, 4, 8}},
    };
    return table;
}

const NupLayout& NupLayouts::Find(uint16_t pagesPerSheet)
{
    auto found = Table().find(pagesPerSheet);
    if (found == Table().end()) BASE_THROW(std::logic_error, "Nup number you specified is not registered.");
    return found->second;
}

}  // namespace tilepress
