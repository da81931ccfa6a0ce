#include "base/xps/printschema/FeatureRemoval.h"

#include "base/exception/HresultError.h"
#include "base/xps/printschema/PrintTicketQueryBuilder.h"

#include <atlbase.h>

#include <algorithm>
#include <string>
#include <vector>

namespace base {
namespace xps {
namespace printschema {

namespace {

// The "name" attributes of the nodes the query selects below pNode.
std::vector<std::wstring> NamesOf(IXMLDOMNode* pNode, const wchar_t* query)
{
    std::vector<std::wstring> names;
    CComPtr<IXMLDOMNodeList> nodes;
    BASE_THROW_IF_FAILED(pNode->selectNodes(CComBSTR(query), &nodes));
    long count = 0;
    if (nodes) BASE_THROW_IF_FAILED(nodes->get_length(&count));
    for (long i = 0; i < count; ++i) {
        CComPtr<IXMLDOMNode> node;
        BASE_THROW_IF_FAILED(nodes->get_item(i, &node));
        CComPtr<IXMLDOMElement> element;
        VARIANT name;
        VariantInit(&name);
        if (node && SUCCEEDED(node->QueryInterface(__uuidof(IXMLDOMElement), reinterpret_cast<void**>(&element))) &&
            SUCCEEDED(element->getAttribute(CComBSTR(L"name"), &name)) && name.vt == VT_BSTR)
            names.push_back(name.bstrVal ? name.bstrVal : L"");
        VariantClear(&name);
    }
    return names;
}

bool Contains(const std::vector<std::wstring>& names, const std::wstring& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Removes the ParameterInits that were released and are no longer referred to.
void RemoveParameterInits(PrintSchemaHandler& handler, IXMLDOMNode* pRoot, const std::wstring& psf,
                          const std::vector<std::wstring>& released, const std::vector<std::wstring>& stillUsed)
{
    for (const std::wstring& name : released) {
        if (Contains(stillUsed, name)) continue;
        for (;;) {
            std::wstring query = psf + L"ParameterInit[@name = \"" + name + L"\"]";
            CComPtr<IXMLDOMNode> init;
            BASE_THROW_IF_FAILED(pRoot->selectSingleNode(CComBSTR(query.c_str()), &init));
            if (!init) break;
            BASE_THROW_IF_FAILED(handler.RemoveNode(init));
        }
    }
}

}  // namespace

void RemoveFeatureKeepingParameters(PrintSchemaHandler& handler, const Qname& keyword)
{
    const std::wstring psf = handler.GetPrefix(SchemaNamespace::Psf);
    PrintTicketQueryBuilder builder(psf);
    BASE_THROW_IF_FAILED(builder.AddFeature(keyword.m_localName, handler.GetPrefix(keyword.m_namespace)));
    for (;;) {
        CComPtr<IXMLDOMNode> feature;
        BASE_THROW_IF_FAILED(handler.SelectSingleNode(builder.Query(), &feature));
        if (!feature) return;
        std::vector<std::wstring> released = NamesOf(feature, (L".//" + psf + L"ParameterRef").c_str());
        BASE_THROW_IF_FAILED(handler.RemoveNode(feature));
        CComPtr<IXMLDOMNode> root;
        BASE_THROW_IF_FAILED(handler.SelectSingleNode(L"/" + psf + L"PrintTicket", &root));
        if (!root) return;
        std::vector<std::wstring> stillUsed = NamesOf(root, (L"//" + psf + L"ParameterRef").c_str());
        RemoveParameterInits(handler, root, psf, released, stillUsed);
    }
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
