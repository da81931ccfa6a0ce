#pragma once

#include <string>
#include <vector>

namespace base {
namespace xps {
namespace printschema {

// The features that a ticket can name under more than one scope keyword:
// each family is the keyword table of one data class (job, then document,
// then page keyword), by local name.
const std::vector<std::vector<std::wstring>>& ScopeKeywordFamilies();

// The index of the family a keyword's local name belongs to, or -1.
int FamilyOfKeyword(const std::wstring& localName);

}  // namespace printschema
}  // namespace xps
}  // namespace base
