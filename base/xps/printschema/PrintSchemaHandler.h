#pragma once

#include <atlbase.h>
#include <msxml6.h>

#include <string>
#include <vector>

namespace base {
namespace xps {
namespace printschema {

// Namespace ids of keyword names.
struct SchemaNamespace {
    enum { Psk = 0, Psf = 1, Private = 2, FixedPrivate = 3 };
};

// Wraps one PrintTicket or PrintCapabilities document for one operation:
// prepares it for XPath selection, finds the prefixes its root declares and
// reads, creates and removes print-schema elements. Readers answer
// HRESULT_FROM_WIN32(ERROR_NOT_FOUND) when what they look for is absent.
class PrintSchemaHandler {
public:
    PrintSchemaHandler(const wchar_t* rootName, IXMLDOMDocument2* pDocument);
    virtual ~PrintSchemaHandler();
    PrintSchemaHandler(const PrintSchemaHandler&) = delete;
    PrintSchemaHandler& operator=(const PrintSchemaHandler&) = delete;

    // Process-wide private prefix store; every call holds the prefix mutex.
    static void SetPrivatePrefix(BSTR prefix);
    static CComBSTR GetPrivatePrefix();
    static void SetFixedPrivatePrefix();
    static CComBSTR GetFixedPrivatePrefix();

    // Prefixes.
    HRESULT FindNamespacePrefix(const wchar_t* uri, std::wstring* pPrefix);
    std::wstring GetPrefix(int namespaceId) const;
    HRESULT StripKnownPrefixes(std::wstring* pName) const;

    // Selection.
    HRESULT SelectSingleNode(const std::wstring& query, IXMLDOMNode** ppNode);
    HRESULT SelectNodes(const std::wstring& localName, IXMLDOMNodeList** ppList);
    HRESULT NodeExists(const std::wstring& query);
    HRESULT GetAttribute(const wchar_t* name, IXMLDOMNode* pNode, BSTR* pValue);

    // Reading values.
    HRESULT GetValueByQuery(const std::wstring& query, BSTR* pValue);
    HRESULT GetIntegerByQuery(const std::wstring& query, int* pValue);
    // The integer of a node already selected, as GetIntegerByQuery reads it.
    HRESULT GetIntegerOfNode(IXMLDOMNode* pNode, int* pValue);
    HRESULT GetOptionName(const std::wstring& feature, std::wstring* pName, int featureNamespace, int optionNamespace);
    HRESULT GetPropertyValue(const std::wstring& feature, const std::wstring& property, std::wstring* pValue,
                             int featureNamespace, int propertyNamespace);
    HRESULT GetPropertyInteger(const std::wstring& feature, const std::wstring& property, int* pValue,
                               int featureNamespace, int propertyNamespace);
    HRESULT GetScoredPropertyValue(const std::wstring& feature, const std::wstring& property, std::wstring* pValue,
                                   int featureNamespace);
    HRESULT GetScoredPropertyInteger(const std::wstring& feature, const std::wstring& property, int* pValue,
                                     int featureNamespace);
    HRESULT GetParameterInitValue(const std::wstring& parameter, BSTR* pValue);
    HRESULT GetParameterInitInteger(const std::wstring& parameter, int* pValue);

    // Creating elements (in the framework namespace, not attached).
    HRESULT CreateElement(const wchar_t* qualifiedName, IXMLDOMElement** ppElement);
    HRESULT SetAttribute(IXMLDOMElement* pElement, const wchar_t* qualifiedName, const wchar_t* uri,
                         const wchar_t* value);
    HRESULT CreatePropertyNode(const std::wstring& localName, int namespaceId, IXMLDOMElement** ppElement);
    HRESULT CreateTypedProperty(const std::wstring& localName, const std::wstring& typeName,
                                const std::wstring& value, IXMLDOMElement** ppElement, int namespaceId);
    HRESULT CreateScoredPropertyNode(const std::wstring& localName, IXMLDOMElement** ppElement);
    HRESULT CreateTypedScoredProperty(const std::wstring& localName, const std::wstring& typeName,
                                      const std::wstring& value, IXMLDOMElement** ppElement);
    HRESULT CreateIntegerValueNode(const std::wstring& localName, int value, IXMLDOMElement** ppElement);
    HRESULT AppendScoredProperty(const std::wstring& localName, IXMLDOMElement* pParent,
                                 IXMLDOMElement** ppElement);
    HRESULT CreateParameterPair(const std::wstring& localName, const std::wstring& typeName,
                                const std::wstring& value, IXMLDOMElement** ppReference,
                                IXMLDOMElement** ppInitializer);
    HRESULT SetParameterInitInteger(const std::wstring& localName, int value, IXMLDOMElement** ppReference,
                                    IXMLDOMElement** ppInitializer);
    HRESULT CreateFeatureWithOption(const std::wstring& feature, int featureNamespace, IXMLDOMElement** ppFeature,
                                    IXMLDOMElement** ppOption);
    HRESULT CreateFeatureOption(const std::wstring& feature, const std::wstring& option, int featureNamespace,
                                int optionNamespace, IXMLDOMElement** ppFeature, IXMLDOMElement** ppOption);
    HRESULT AppendToRoot(const wchar_t* rootName, IXMLDOMNode* pNode);

    // Removing.
    HRESULT RemoveNode(IXMLDOMNode* pNode);
    HRESULT RemoveFeature(const std::wstring& feature, int namespaceId);

    IXMLDOMDocument2* GetDocument() const { return m_pDocument; }

private:
    void Prepare();
    void SetSelectionNamespace(const std::wstring& prefix);
    void ChooseKeywordsPrefix();
    bool RootDeclaresPrefix(const std::wstring& prefix);
    HRESULT DeclareKeywordsPrefix();
    HRESULT SelectRoot(IXMLDOMNode** ppRoot);
    HRESULT FindSchemaRoot(IXMLDOMNode** ppRoot);
    static HRESULT FindPrefixOn(IXMLDOMNode* pRoot, const wchar_t* uri, std::wstring* pPrefix);
    HRESULT ValueOfNode(IXMLDOMNode* pNode, BSTR* pValue);
    HRESULT ValueOfSelected(IXMLDOMNode* pNode, BSTR* pValue);
    static HRESULT IntegerOf(const CComBSTR& value, int* pValue);
    HRESULT ValueOfParameterRef(IXMLDOMNode* pReference, BSTR* pValue);
    HRESULT StrippedValue(const std::wstring& query, std::wstring* pValue);
    HRESULT AppendTypedValue(IXMLDOMElement* pParent, const std::wstring& typeName, const std::wstring& value);
    HRESULT CreateNamedElement(const wchar_t* localName, const std::wstring& nameValue, IXMLDOMElement** ppElement);
    HRESULT RemoveAllNodes(IXMLDOMNodeList* pList);
    HRESULT NamesOf(IXMLDOMNodeList* pNodes, std::vector<std::wstring>* pNames);
    HRESULT RemoveUnreferencedParameterInits(const std::vector<std::wstring>& candidates);
    std::wstring Psf() const { return m_psfPrefix; }

    IXMLDOMDocument2* m_pDocument;
    std::wstring m_rootName;
    std::wstring m_xsdPrefix;
    std::wstring m_xsiPrefix;
    std::wstring m_psfPrefix;
    std::wstring m_pskPrefix;
    bool m_pskUndeclared = false;  // m_pskPrefix is chosen, not yet declared on the root
};

class PrintTicketHandler : public PrintSchemaHandler {
public:
    explicit PrintTicketHandler(IXMLDOMDocument2* pDocument) : PrintSchemaHandler(L"PrintTicket", pDocument) {}
};

class PrintCapabilitiesHandler : public PrintSchemaHandler {
public:
    explicit PrintCapabilitiesHandler(IXMLDOMDocument2* pDocument)
        : PrintSchemaHandler(L"PrintCapabilities", pDocument)
    {
    }
};

}  // namespace printschema
}  // namespace xps
}  // namespace base
