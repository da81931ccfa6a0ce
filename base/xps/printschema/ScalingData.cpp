#include "base/xps/printschema/ScalingData.h"

#include "base/xps/printschema/FeatureScopeFamily.h"
#include "base/xps/printschema/PrintTicketQueryBuilder.h"

#include <algorithm>
#include <stdexcept>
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

namespace {

// Built when the module loads.
const bool tablesBuilt = (ScalingFeature::Instance(), ScalingOption::Instance(), true);

}  // namespace

ScalingFeature::ScalingFeature()
{
    AddQname(SchemaNamespace::Psk, L"PageScaling");
}

const ScalingFeature& ScalingFeature::Instance()
{
    static const ScalingFeature instance;
    return instance;
}

ScalingOption::ScalingOption()
{
    AddQname(SchemaNamespace::Psk, L"Custom");
    AddQname(SchemaNamespace::Psk, L"CustomSquare");
    AddQname(SchemaNamespace::Psk, L"FitApplicationBleedSizeToPageImageableSize");
    AddQname(SchemaNamespace::Psk, L"FitApplicationContentSizeToPageImageableSize");
    AddQname(SchemaNamespace::Psk, L"FitApplicationMediaSizeToPageImageableSize");
    AddQname(SchemaNamespace::Psk, L"FitApplicationMediaSizeToPageMediaSize");
    AddQname(SchemaNamespace::Psk, L"None");
    AddQname(SchemaNamespace::Private, L"FitApplicationImageableSizeToImageableSize");
}

const ScalingOption& ScalingOption::Instance()
{
    static const ScalingOption instance;
    return instance;
}

ScalingData::ScalingData(int featureId, int optionId)
    : PrintTicketFunctionOption(featureId, optionId), m_offsetWidth(0), m_offsetHeight(0), m_scaleWidth(0), m_scaleHeight(0)
{
}

Scope ScalingData::GetScope() const
{
    return ScopeOfFeatureId(ScopeFamily::PageOnly, FeatureIdOrNone());
}

int ScalingData::GetFeatureIdOfScope(Scope scope) const
{
    return FeatureIdOfScopeIn(ScopeFamily::AnyScope, scope, __FILE__, __LINE__, false);
}

bool ScalingData::IsCustom() const
{
    return m_optionId == ScalingSchema::Custom || m_optionId == ScalingSchema::CustomSquare;
}

void ScalingData::CheckCustomSquare() const
{
    if (m_optionId == ScalingSchema::CustomSquare && m_scaleWidth != m_scaleHeight)
        BASE_THROW(std::logic_error, "CustomSquare needs same values of Width and Height.");
}

void ScalingData::WriteTo(IXMLDOMDocument2* pTicket, Scope scope)
{
    // Every refusal comes before the ticket is touched.
    GetFeatureQnameOfScope(scope);
    GetOptionQname();
    CheckCustomSquare();
    RemoveFrom(pTicket);
    PrintTicketFunctionOption::WriteTo(pTicket, scope);
}

void ScalingData::RemoveFrom(IXMLDOMDocument2* pTicket)
{
    PrintTicketHandler handler(pTicket);
    for (const Qname& keyword : GetFeatureTable().GetQnames()) RemoveFeatureAndItsParameters(handler, keyword);
}

void ScalingData::RemoveFeatureAndItsParameters(PrintSchemaHandler& handler, const Qname& keyword)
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

int ScalingData::ReadScoredInteger(PrintSchemaHandler& handler, const Qname& feature, const wchar_t* name)
{
    int value = 0;
    BASE_THROW_IF_FAILED(handler.GetScoredPropertyInteger(feature.m_localName, name, &value, feature.m_namespace));
    return value;
}

void ScalingData::ReadParameters(PrintSchemaHandler& handler, const Qname& feature)
{
    if (!IsCustom()) {
        m_offsetWidth = 0;
        m_scaleWidth = 0;
        return;
    }
    int offsetWidth = ReadScoredInteger(handler, feature, L"OffsetWidth");
    int offsetHeight = ReadScoredInteger(handler, feature, L"OffsetHeight");
    int scaleWidth = 0, scaleHeight = 0;
    if (m_optionId == ScalingSchema::Custom) {
        scaleWidth = ReadScoredInteger(handler, feature, L"ScaleWidth");
        scaleHeight = ReadScoredInteger(handler, feature, L"ScaleHeight");
    } else {
        scaleWidth = scaleHeight = ReadScoredInteger(handler, feature, L"Scale");
    }
    m_offsetWidth = offsetWidth;
    m_offsetHeight = offsetHeight;
    m_scaleWidth = scaleWidth;
    m_scaleHeight = scaleHeight;
}

void ScalingData::WriteParameters(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope scope)
{
    if (!IsCustom()) return;
    CheckCustomSquare();
    WriteScalingParameter(handler, pOption, scope, L"OffsetWidth", m_offsetWidth);
    WriteScalingParameter(handler, pOption, scope, L"OffsetHeight", m_offsetHeight);
    if (m_optionId == ScalingSchema::Custom) {
        WriteScalingParameter(handler, pOption, scope, L"ScaleWidth", m_scaleWidth);
        WriteScalingParameter(handler, pOption, scope, L"ScaleHeight", m_scaleHeight);
    } else {
        WriteScalingParameter(handler, pOption, scope, L"Scale", m_scaleWidth);
    }
}

void ScalingData::WriteScalingParameter(PrintSchemaHandler& handler, IXMLDOMElement* pOption, Scope scope,
                                        const wchar_t* name, int value)
{
    std::wstring parameter = GetFeatureQnameOfScope(scope).m_localName + name;
    CComPtr<IXMLDOMElement> reference, initializer;
    BASE_THROW_IF_FAILED(handler.SetParameterInitInteger(parameter, value, &reference, &initializer));
    CComPtr<IXMLDOMElement> scored;
    BASE_THROW_IF_FAILED(handler.AppendScoredProperty(name, pOption, &scored));
    CComPtr<IXMLDOMNode> appended;
    BASE_THROW_IF_FAILED(scored->appendChild(reference, &appended));
    BASE_THROW_IF_FAILED(handler.AppendToRoot(L"PrintTicket", initializer));
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
