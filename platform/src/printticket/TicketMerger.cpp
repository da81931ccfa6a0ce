#include "TicketMerger.h"

#include <algorithm>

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
        for (const Element& change : delta->children) {
            auto same = std::find_if(result.children.begin(), result.children.end(),
                                     [&](const Element& e) { return e.IsNamed(change.kind, change.name); });
            if (same != result.children.end())
                *same = change;
            else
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
