// Writes a Print Schema document as UTF-8 XML. Every namespace the document
// uses is declared on the root; names are written with the writer's own
// prefixes (psf, psk, xsi, xsd, then the prefixes the sources declared).
#pragma once

#include "PrintSchemaDocument.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace platform {
namespace printschema {

class DocumentWriter {
public:
    DocumentWriter();
    // Takes the declarations of a source document, in order; a prefix that is
    // taken already gets a new "nsNNNN" name.
    void AddDeclarations(const Document& source);
    std::string Write(const Document& document) const;

private:
    void Declare(const std::string& prefix, const std::string& uri);
    std::string NewPrefix() const;

    std::vector<NamespaceDeclaration> m_declarations;
    std::map<std::string, std::string> m_prefixOfUri;
    std::set<std::string> m_usedPrefixes;
};

}  // namespace printschema
}  // namespace platform
