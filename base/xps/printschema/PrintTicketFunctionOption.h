#pragma once

#include "base/exception/ErrorText.h"
#include "base/exception/InvalidFeatureIdError.h"
#include "base/exception/InvalidOptionIdError.h"
#include "base/xps/printschema/IPrintSchemaOperation.h"
#include "base/xps/printschema/PrintSchemaHandler.h"
#include "base/xps/printschema/SchemaBase.h"

#include <set>
#include <vector>

namespace base {
namespace xps {
namespace printschema {

// The search shared by ReadFrom and HasFeature: the first feature keyword (in
// table order) that, with an option namespace (ascending), names an option.
bool FindFeatureOption(const std::set<int>& optionNamespaces, Qname* pFeature, PrintSchemaHandler& handler,
                       const std::vector<Qname>& features, Qname* pOption);
bool ContainsFeature(const std::set<int>& optionNamespaces, const std::vector<Qname>& features,
                     PrintSchemaHandler& handler);
void RemoveKeywords(const std::vector<Qname>& features, PrintSchemaHandler& handler);
// Replaces every Feature of the keyword by a new Feature with its Option.
void WriteFeatureOption(const Qname& option, const Qname& feature, PrintSchemaHandler& handler,
                        IXMLDOMElement** ppFeature, IXMLDOMElement** ppOption);
void WriteStringProperty(PrintSchemaHandler& handler, IXMLDOMElement* pOption, const Qname& property,
                         const std::wstring& value, const std::wstring& typeName);
void WriteIntegerProperty(PrintSchemaHandler& handler, IXMLDOMElement* pOption, const Qname& property, int value);
[[noreturn]] void ThrowFeatureIdNotSet(const char* file, int line);
[[noreturn]] void ThrowOptionIdNotSet(const char* file, int line);

// The generic feature object over the feature's two enumerations: ids into
// its keyword tables, negative meaning not set.
template <class F, class O>
class PrintTicketFunctionOption : public IPrintSchemaOperation {
public:
    typedef SchemaBase<F> FeatureTable;
    typedef SchemaBase<O> OptionTable;

    PrintTicketFunctionOption(int featureId = -1, int optionId = -1) : m_featureId(featureId), m_optionId(optionId) {}

    virtual const FeatureTable& GetFeatureTable() const = 0;
    virtual const OptionTable& GetOptionTable() const = 0;

    bool HasFeature(IXMLDOMDocument2* pTicket) override
    {
        PrintTicketHandler handler(pTicket);
        return ContainsFeature(GetOptionTable().GetNamespaces(), GetFeatureTable().GetQnames(), handler);
    }
    void ReadFrom(IXMLDOMDocument2* pTicket) override
    {
        PrintTicketHandler handler(pTicket);
        Qname feature, option;
        if (!FindFeatureOption(GetOptionTable().GetNamespaces(), &feature, handler, GetFeatureTable().GetQnames(),
                               &option))
            return;
        int optionId = GetOptionTable().IndexOf(option);
        if (optionId < 0) return;
        SetFeatureId(GetFeatureTable().IndexOf(feature));
        SetOptionId(optionId);
        ReadParameters(handler, feature);
    }
    void WriteTo(IXMLDOMDocument2* pTicket, Scope scope) override
    {
        PrintTicketHandler handler(pTicket);
        Qname feature = GetFeatureQnameOfScope(scope);
        Qname option = GetOptionQname();
        CComPtr<IXMLDOMElement> featureElement, optionElement;
        WriteFeatureOption(option, feature, handler, &featureElement, &optionElement);
        WriteParameters(handler, optionElement, scope);
        BASE_THROW_IF_FAILED(handler.AppendToRoot(L"PrintTicket", featureElement));
    }
    void RemoveFrom(IXMLDOMDocument2* pTicket) override
    {
        PrintTicketHandler handler(pTicket);
        RemoveKeywords(GetFeatureTable().GetQnames(), handler);
    }
    void WriteToDefaultScope(IXMLDOMDocument2* pTicket) override { WriteTo(pTicket, GetScope()); }

    Qname GetFeatureQname() const override { return GetFeatureTable().GetQname(GetFeatureId()); }
    Qname GetFeatureQnameOfScope(Scope scope) const override
    {
        return GetFeatureTable().GetQname(GetFeatureIdOfScope(scope));
    }
    Qname GetOptionQname() const override { return GetOptionTable().GetQname(GetOptionId()); }
    int GetFeatureId() const override
    {
        if (m_featureId < 0) ThrowFeatureIdNotSet(__FILE__, __LINE__);
        return m_featureId;
    }
    int GetOptionId() const override
    {
        if (m_optionId < 0 || m_featureId < 0) ThrowOptionIdNotSet(__FILE__, __LINE__);
        return m_optionId;
    }
    void SetFeatureId(int id) override { m_featureId = id; }
    void SetOptionId(int id) override { m_optionId = id; }
    void ReadParameters(PrintSchemaHandler&, const Qname&) override {}
    void WriteParameters(PrintSchemaHandler&, IXMLDOMElement*, Scope) override {}

protected:
    ~PrintTicketFunctionOption() = default;
    // GetFeatureId with the "not set" error turned into -1 (its log entry stays).
    int FeatureIdOrNone() const
    {
        try {
            return GetFeatureId();
        } catch (const exception::InvalidFeatureIdError&) {
            return -1;
        }
    }

    int m_featureId;
    int m_optionId;
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
