#include "TicketMerger.h"

#include <algorithm>
#include <unordered_map>

namespace platform {
namespace printschema {

bool TicketMerger::InScope(const Element& element, TicketScope scope)
{
    switch (ScopeOfKeyword(element.name.local)) {
    case KeywordScope::None: return true;
    case KeywordScope::Page: return true;
    case KeywordScope::Document: return scope != TicketScope::Page;
    case KeywordScope::Job: return scope == TicketScope::Job;
    }
    return true;
}

Document TicketMerger::Merge(const Document& base, const Document* delta, TicketScope scope)
{
    Document result = base;
    if (delta) {
        // Root elements of one kind and name are unique: one index finds each.
        std::unordered_map<std::string, size_t> named;
        for (size_t i = 0; i < result.children.size(); ++i)
            if (result.children[i].hasName) named.emplace(NameKey(result.children[i]), i);
        for (const Element& change : delta->children) {
            auto same = change.hasName ? named.find(NameKey(change)) : named.end();
            if (same != named.end()) {
                result.children[same->second] = change;
                continue;
            }
            if (change.hasName) named.emplace(NameKey(change), result.children.size());
            result.children.push_back(change);
        }
        result.unresolvedPrefixes.insert(result.unresolvedPrefixes.end(), delta->unresolvedPrefixes.begin(),
                                         delta->unresolvedPrefixes.end());
    }
    auto outside = [scope](const Element& e) { return !InScope(e, scope); };
    result.children.erase(std::remove_if(result.children.begin(), result.children.end(), outside),
                          result.children.end());
    return result;
}

}  // namespace printschema
}  // namespace platform
