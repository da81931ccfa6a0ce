#include "base/xps/printschema/FeatureScopeFamily.h"

#include "base/exception/ErrorText.h"
#include "base/exception/NotSupportedException.h"

namespace base {
namespace xps {
namespace printschema {

namespace {

const char* const ScopeNotSupported = "this scope is not supported in this feature.";

// The scopes of the family's keywords, by feature id.
int ScopesOf(ScopeFamily family, const Scope** ppScopes)
{
    static const Scope job[] = {Scope::Job};
    static const Scope jobDocument[] = {Scope::Job, Scope::Document};
    static const Scope jobDocumentPage[] = {Scope::Job, Scope::Document, Scope::Page};
    static const Scope page[] = {Scope::Page};
    switch (family) {
    case ScopeFamily::JobOnly: *ppScopes = job; return 1;
    case ScopeFamily::JobAndDocument: *ppScopes = jobDocument; return 2;
    case ScopeFamily::JobDocumentPage: *ppScopes = jobDocumentPage; return 3;
    case ScopeFamily::PageOnly: *ppScopes = page; return 1;
    case ScopeFamily::AnyScope: break;
    }
    *ppScopes = nullptr;
    return 0;
}

[[noreturn]] void ThrowScopeNotSupported(const char* file, int line, bool logged)
{
    if (logged) exception::LogErrorText(file, line, ScopeNotSupported);
    throw exception::NotSupportedException(ScopeNotSupported);
}

}  // namespace

Scope ScopeOfFeatureId(ScopeFamily family, int featureId)
{
    if (family == ScopeFamily::AnyScope) family = ScopeFamily::PageOnly;
    const Scope* scopes = nullptr;
    int count = ScopesOf(family, &scopes);
    return featureId >= 0 && featureId < count ? scopes[featureId] : Scope::None;
}

int FeatureIdOfScopeIn(ScopeFamily family, Scope scope, const char* file, int line, bool logged)
{
    if (family == ScopeFamily::AnyScope) {
        if (scope == Scope::Job || scope == Scope::Document || scope == Scope::Page) return 0;
        ThrowScopeNotSupported(file, line, logged);
    }
    const Scope* scopes = nullptr;
    int count = ScopesOf(family, &scopes);
    for (int id = 0; id < count; ++id)
        if (scopes[id] == scope) return id;
    ThrowScopeNotSupported(file, line, logged);
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
