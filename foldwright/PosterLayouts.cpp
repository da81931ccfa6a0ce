/*
 * Looks up a poster grid by its sheet count in a fixed table.
 */
#include "foldwright/PosterLayouts.h"

#include "base/exception/ErrorText.h"

#include <map>
#include <stdexcept>

namespace foldwright {

namespace {

const std::map<unsigned, PosterLayout>& Registry()
{
    // Built once on first use and never changed, so the pointers Find returns stay valid and
    // callers may keep them without owning them.
    static const std::map<unsigned, PosterLayout> registry{
        {4, PosterLayout{4, 2, 2}}, {9, PosterLayout{9, 3, 3}}, {16, PosterLayout{16, 4, 4}}};
    return registry;
}

}  // namespace

const PosterLayout* PosterLayouts::Find(unsigned sheetCount)
{
    auto found = Registry().find(sheetCount);
    if (found == Registry().end()) BASE_THROW(std::logic_error, "poster number you specified is not registered.");
    return &found->second;
}

}  // namespace foldwright
