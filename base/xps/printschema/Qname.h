#pragma once

#include <string>

namespace base {
namespace xps {
namespace printschema {

// One keyword: a namespace id (SchemaNamespace) and a local name.
struct Qname {
    Qname() = default;
    Qname(int namespaceId, std::wstring localName) : m_namespace(namespaceId), m_localName(std::move(localName)) {}
    bool operator==(const Qname& other) const
    {
        return m_namespace == other.m_namespace && m_localName == other.m_localName;
    }
    bool operator!=(const Qname& other) const { return !(*this == other); }

    int m_namespace = 0;
    std::wstring m_localName;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
