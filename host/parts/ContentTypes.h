// Content types and relationship types of XPS packages, in both the Microsoft
// XPS and the OpenXPS vocabulary.
#pragma once

#include <string>

namespace host {
namespace parts {

enum class XpsFlavour { Microsoft, Open };

namespace contenttype {
constexpr const char* kRelationships = "application/vnd.openxmlformats-package.relationships+xml";
constexpr const char* kDocumentSequence = "application/vnd.ms-package.xps-fixeddocumentsequence+xml";
constexpr const char* kFixedDocument = "application/vnd.ms-package.xps-fixeddocument+xml";
constexpr const char* kFixedPage = "application/vnd.ms-package.xps-fixedpage+xml";
constexpr const char* kPrintTicket = "application/vnd.ms-printing.printticket+xml";
constexpr const char* kResourceDictionary = "application/vnd.ms-package.xps-resourcedictionary+xml";
constexpr const char* kFont = "application/vnd.ms-opentype";
constexpr const char* kObfuscatedFont = "application/vnd.ms-package.obfuscated-opentype";
constexpr const char* kColorProfile = "application/vnd.ms-color.iccprofile";
constexpr const char* kPng = "image/png";
}  // namespace contenttype

// The namespace of the fixed-format markup.
const char* MarkupNamespace(XpsFlavour flavour);
// A relationship type ("fixedrepresentation", "required-resource",
// "printticket") in the flavour's vocabulary.
std::string RelationshipType(XpsFlavour flavour, const char* name);
// The content type an image or font part gets from its name when none is given.
std::string ContentTypeFromExtension(const std::string& extension);

}  // namespace parts
}  // namespace host
