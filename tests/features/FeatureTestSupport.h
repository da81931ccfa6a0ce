// PrintTickets shaped like those of the Print Schema, with the prefixes of a
// test's choice, and helpers to load, inspect and capture what the feature
// objects do with them.
#pragma once

#include "base/exception/HresultError.h"
#include "base/logging/ILogConsumer.h"
#include "base/logging/Log.h"
#include "base/xml/XmlUtility.h"
#include "base/xps/printschema/PrintSchemaHandler.h"

#include <atlbase.h>
#include <objbase.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace features_test {

// Being const pointers, these have internal linkage, so several test sources can include this
// header without clashing at link time.
const char* const FrameworkUri = "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
const char* const KeywordsUri = "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
const char* const PrivateUri = "http://schemas.brixdriver.local/2010/printing/printschemakeywords";

// The prefixes a ticket's root declares: framework, standard keywords, and the
// driver's private namespace.
struct Prefixes {
    // The order of the members matters: tests fill them by position, as in Prefixes{"f", "k",
    // "ns0000"}.
    std::string psf = "psf";
    std::string psk = "psk";
    std::string priv = "ns0000";
};

// The content is pasted in as it is, without escaping, and must already use the same prefixes as
// p. The root argument switches between a PrintTicket and a PrintCapabilities document.
inline std::string Root(const std::string& content, const Prefixes& p = Prefixes(), const char* root = "PrintTicket")
{
    // When the private prefix is not ns0000, that prefix is declared as well, so names spelled
    // with it still resolve. When it is ns0000, a second declaration would repeat an attribute and
    // the XML would not parse.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + p.psf + ":" + root + " xmlns:" + p.psf + "=\"" +
           FrameworkUri + "\" xmlns:" + p.psk + "=\"" + KeywordsUri + "\" xmlns:" + p.priv + "=\"" + PrivateUri + "\"" +
           (p.priv != "ns0000" ? std::string(" xmlns:ns0000=\"") + PrivateUri + "\"" : std::string()) +
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"" +
           " version=\"1\">\n" + content + "</" + p.psf + ":" + root + ">\n";
}

// Elements spelled with the framework prefix f; names are given qualified.
struct Xml {
    // This has to equal the psf member of the Prefixes given to Root, otherwise the elements use
    // an undeclared prefix.
    std::string f = "psf";

    std::string Feature(const std::string& name, const std::string& option, const std::string& inner = "") const
    {
        return "  <" + f + ":Feature name=\"" + name + "\">\n    <" + f + ":Option name=\"" + option + "\">" + inner +
               "</" + f + ":Option>\n  </" + f + ":Feature>\n";
    }
    // The inner text goes directly below the Feature, so a caller can supply several options,
    // none, or other children.
    std::string FeatureRaw(const std::string& name, const std::string& inner) const
    {
        return "  <" + f + ":Feature name=\"" + name + "\">" + inner + "</" + f + ":Feature>\n";
    }
    // The type is only a label. The text is not checked against it, so "many" can be marked as an
    // integer to test how a reader copes.
    std::string Value(const std::string& text, const std::string& type = "xsd:integer") const
    {
        return "<" + f + ":Value xsi:type=\"" + type + "\">" + text + "</" + f + ":Value>";
    }
    std::string Property(const std::string& name, const std::string& values) const
    {
        return "<" + f + ":Property name=\"" + name + "\">" + values + "</" + f + ":Property>";
    }
    std::string Scored(const std::string& name, const std::string& inner) const
    {
        return "<" + f + ":ScoredProperty name=\"" + name + "\">" + inner + "</" + f + ":ScoredProperty>";
    }
    std::string Ref(const std::string& name) const
    {
        return "<" + f + ":ParameterRef name=\"" + name + "\"/>";
    }
    std::string Init(const std::string& name, const std::string& value) const
    {
        return "  <" + f + ":ParameterInit name=\"" + name + "\">" + Value(value) + "</" + f + ":ParameterInit>\n";
    }
};

// Widens character by character without decoding, so it is right for ASCII text only.
inline std::wstring Widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// Characters outside ASCII become a question mark, so the length stays the same and a comparison
// with the expected text fails visibly.
inline std::string Narrow(const std::wstring& text)
{
    std::string narrow;
    for (wchar_t c : text) narrow += c < 128 ? char(c) : '?';
    return narrow;
}

inline CComPtr<IXMLDOMDocument2> Load(const std::string& text)
{
    CComPtr<IXMLDOMDocument2> document;
    base::xml::XmlUtility::LoadXml(Widen(text).c_str(), &document);
    return document;
}

inline std::string Save(IXMLDOMDocument2* document)
{
    return base::xml::XmlUtility::SaveToString(document);
}

// XPath over a document with the prefixes f (framework), whatever prefixes the
// document itself uses; keyword names are compared as text.
inline void SetTextProperty(IXMLDOMDocument2* document, const wchar_t* name, const std::wstring& value)
{
    CComBSTR text(value.c_str());
    // The variant only borrows the string, which CComBSTR frees at the end of the function.
    // Calling VariantClear here as well would free it twice.
    VARIANT variant;
    VariantInit(&variant);
    variant.vt = VT_BSTR;
    variant.bstrVal = text;
    document->setProperty(CComBSTR(name), variant);
}

// Both properties are stored on the document and are set again for each query, so a query does not
// depend on earlier ones. Only f and xsi can be used as prefixes in a path. A failed query is
// reported with its text and yields a null list, which the callers below allow for.
inline CComPtr<IXMLDOMNodeList> Select(IXMLDOMDocument2* document, const std::string& query)
{
    SetTextProperty(document, L"SelectionLanguage", L"XPath");
    SetTextProperty(document, L"SelectionNamespaces", L"xmlns:f='" + Widen(FrameworkUri) +
                                                       L"' xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance'");
    CComPtr<IXMLDOMNodeList> list;
    EXPECT_EQ(document->selectNodes(CComBSTR(Widen(query).c_str()), &list), S_OK) << query;
    return list;
}

inline long Count(IXMLDOMDocument2* document, const std::string& query)
{
    CComPtr<IXMLDOMNodeList> list = Select(document, query);
    // Starts at -1 so that a failed query cannot pass for an expected count of 0.
    long length = -1;
    if (list) list->get_length(&length);
    return length;
}

inline std::vector<std::string> Texts(IXMLDOMDocument2* document, const std::string& query)
{
    std::vector<std::string> texts;
    CComPtr<IXMLDOMNodeList> list = Select(document, query);
    long length = 0;
    if (list) list->get_length(&length);
    for (long i = 0; i < length; ++i) {
        CComPtr<IXMLDOMNode> node;
        list->get_item(i, &node);
        CComBSTR text;
        if (node) node->get_text(&text);
        // A node without text still adds an empty entry, which keeps the positions in line with
        // the nodes.
        texts.push_back(text.m_str ? Narrow(text.m_str) : "");
    }
    return texts;
}

// Anything but exactly one match returns a text such as "<2 nodes>". The comparison in the test
// then fails and shows the number of matches.
inline std::string Text(IXMLDOMDocument2* document, const std::string& query)
{
    auto texts = Texts(document, query);
    return texts.size() == 1 ? texts[0] : "<" + std::to_string(texts.size()) + " nodes>";
}

// The name of the last child element of the root.
inline std::string LastRootChild(IXMLDOMDocument2* document)
{
    auto names = Texts(document, "/*/*[last()]/@name");
    return names.size() == 1 ? names[0] : "";
}

// Collects the log entries written while it exists.
class CapturedLog : public base::logging::ILogConsumer {
public:
    // The log receives the address of this object, so the object must stay in place until the
    // destructor takes it out again. The mutex member also makes it impossible to copy.
    CapturedLog() { base::logging::Log::RegisterConsumer(this); }
    ~CapturedLog() { base::logging::Log::UnregisterConsumer(this); }
    void Write(int level, const std::string& text) override
    {
        // Entries may arrive from another thread while a test looks at them, so the readers below
        // take the same lock. That is why the mutex is mutable.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.emplace_back(level, text);
    }
    // Takes no lock of its own because the narrow overload does. Locking the mutex twice on one
    // thread is not allowed.
    void Write(int level, const std::wstring& text) override { Write(level, Narrow(text)); }
    bool Contains(int level, const std::string& part) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& entry : m_entries)
            if (entry.first == level && entry.second.find(part) != std::string::npos) return true;
        return false;
    }
    size_t Size() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries.size();
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<int, std::string>> m_entries;
};

// Every test starts with the private prefix of a driver configured with
// "ns0000", as the default driver package is.
class FeatureTest : public ::testing::Test {
protected:
    // A derived fixture that overrides this must call it before it touches COM. The private prefix
    // is shared static state, so it is set again for each test and does not depend on what ran
    // earlier.
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        base::xps::printschema::PrintSchemaHandler::SetPrivatePrefix(CComBSTR(L"ns0000"));
    }
    // Fixture members are destroyed only after this call. A derived fixture that holds COM objects
    // must release them in its own TearDown first.
    void TearDown() override { CoUninitialize(); }
};

}  // namespace features_test
