// Lets XPath queries over a ticket name the Print Schema framework "psf".
#pragma once

#include <atlbase.h>
#include <msxml6.h>

namespace testsupport {

inline void SelectWithFrameworkPrefix(IXMLDOMDocument2* document)
{
    VARIANT namespaces;
    VariantInit(&namespaces);
    namespaces.vt = VT_BSTR;
    CComBSTR declaration(L"xmlns:psf='http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework'");
    namespaces.bstrVal = declaration;
    document->setProperty(CComBSTR(L"SelectionNamespaces"), namespaces);
}

}  // namespace testsupport
