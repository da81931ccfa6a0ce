#include "base/xps/printschema/PrintTicketFunctionOption.h"

#include "base/exception/HresultError.h"
#include "base/logging/Log.h"

namespace base {
namespace xps {
namespace printschema {

bool FindFeatureOption(const std::set<int>& optionNamespaces, Qname* pFeature, PrintSchemaHandler& handler,
                       const std::vector<Qname>& features, Qname* pOption)
{
    for (const Qname& feature : features) {
        for (int optionNamespace : optionNamespaces) {
            std::wstring name;
            if (FAILED(handler.GetOptionName(feature.m_localName, &name, feature.m_namespace, optionNamespace)))
                continue;
            if (pFeature) *pFeature = feature;
            if (pOption) *pOption = Qname(optionNamespace, name);
            return true;
        }
    }
    return false;
}

bool ContainsFeature(const std::set<int>& optionNamespaces, const std::vector<Qname>& features,
                     PrintSchemaHandler& handler)
{
    return FindFeatureOption(optionNamespaces, nullptr, handler, features, nullptr);
}

void RemoveKeywords(const std::vector<Qname>& features, PrintSchemaHandler& handler)
{
    for (const Qname& feature : features)
        if (FAILED(handler.RemoveFeature(feature.m_localName, feature.m_namespace))) return;
}

void WriteFeatureOption(const Qname& option, const Qname& feature, PrintSchemaHandler& handler,
                        IXMLDOMElement** ppFeature, IXMLDOMElement** ppOption)
{
    handler.RemoveFeature(feature.m_localName, feature.m_namespace);
    BASE_THROW_IF_FAILED(handler.CreateFeatureOption(feature.m_localName, option.m_localName, feature.m_namespace,
                                                     option.m_namespace, ppFeature, ppOption));
}

void WriteStringProperty(PrintSchemaHandler& handler, IXMLDOMElement* pOption, const Qname& property,
                         const std::wstring& value, const std::wstring& typeName)
{
    CComPtr<IXMLDOMElement> element;
    BASE_THROW_IF_FAILED(
        handler.CreateTypedProperty(property.m_localName, typeName, value, &element, property.m_namespace));
    CComPtr<IXMLDOMNode> appended;
    BASE_THROW_IF_FAILED(pOption->appendChild(element, &appended));
}

void WriteIntegerProperty(PrintSchemaHandler& handler, IXMLDOMElement* pOption, const Qname& property, int value)
{
    wchar_t text[16];
    std::swprintf(text, 16, L"%d", value);
    WriteStringProperty(handler, pOption, property, text, L"integer");
}

void ThrowFeatureIdNotSet(const char* file, int line)
{
    exception::ThrowErrorText<exception::InvalidFeatureIdError>(file, line, "feature id has not set yet.");
}

void ThrowOptionIdNotSet(const char* file, int line)
{
    exception::ThrowErrorText<exception::InvalidOptionIdError>(
        file, line, "option id has not set yet or invalid feature id has set.");
}

}  // namespace printschema
}  // namespace xps
}  // namespace base
