/*
 * Looks up keywords for the tables by a case-sensitive linear scan; a null target throws
 * std::invalid_argument instead of counting as not found.
 */
#include "base/xps/printschema/SchemaBase.h"

namespace base {
namespace xps {
namespace printschema {

int FindQname(const std::vector<Qname>& entries, int namespaceId, const wchar_t* pTarget)
{
    if (!pTarget) BASE_THROW(std::invalid_argument, "pTarget is null.");
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].m_namespace == namespaceId && entries[i].m_localName == pTarget) return int(i);
    return -1;
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
