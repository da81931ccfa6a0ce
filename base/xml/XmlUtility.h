#pragma once

#include <msxml6.h>

#include <string>

namespace base {
namespace xml {

// MSXML 6 documents: creating, loading and turning them back into text. A
// failing DOM call throws HresultError.
namespace XmlUtility {

void CreateDocument(IXMLDOMDocument2** ppDocument);
// A document that does not load throws HresultError(E_FAIL); *ppDocument stays empty.
void LoadXml(const wchar_t* text, IXMLDOMDocument2** ppDocument);
void LoadFile(const std::wstring& path, IXMLDOMDocument2** ppDocument);
// The document's saved text (UTF-8 with its declaration).
std::string SaveToString(IXMLDOMDocument2* pDom);

}  // namespace XmlUtility
}  // namespace xml
}  // namespace base
