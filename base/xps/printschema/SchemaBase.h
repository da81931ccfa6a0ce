#pragma once

#include "base/exception/ErrorText.h"
#include "base/xps/printschema/Qname.h"

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace base {
namespace xps {
namespace printschema {

// The lowest index of the entry with that namespace id and local name, or -1.
int FindQname(const std::vector<Qname>& entries, int namespaceId, const wchar_t* pTarget);

// One keyword table: entry i stands for enumerator i of E. Tables are
// process-wide singletons filled by their constructors and read-only later.
template <class E>
class SchemaBase {
public:
    virtual const std::vector<Qname>& GetQnames() const { return m_qnames; }
    virtual const std::set<int>& GetNamespaces() const
    {
        if (m_namespaces.empty())
            BASE_THROW(std::logic_error, "namespaces should be initialized in constructor through AddQname().");
        return m_namespaces;
    }
    virtual const Qname& GetQname(int index) const
    {
        if (size_t(unsigned(index)) >= m_qnames.size())
            BASE_THROW(std::invalid_argument, "The index you specified is out of range.");
        return m_qnames[size_t(index)];
    }
    virtual int IndexOf(const Qname& qname) const { return IndexOf(qname.m_namespace, qname.m_localName.c_str()); }
    virtual int IndexOf(int namespaceId, const std::wstring& name) const
    {
        return FindQname(m_qnames, namespaceId, name.c_str());
    }
    virtual int IndexOf(int namespaceId, const wchar_t* pName) const
    {
        if (!pName) BASE_THROW(std::invalid_argument, "pName is null.");
        return FindQname(m_qnames, namespaceId, pName);
    }

protected:
    SchemaBase() = default;
    ~SchemaBase() = default;
    void AddQname(int namespaceId, const wchar_t* name)
    {
        m_qnames.emplace_back(namespaceId, name);
        m_namespaces.insert(namespaceId);
    }

private:
    std::vector<Qname> m_qnames;
    std::set<int> m_namespaces;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
