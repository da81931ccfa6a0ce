/*
 * Gives the tests short wrappers over the XML utility, so a test body can load text, run code on
 * the document, and compare saved text or node counts. The fixture brackets each test with COM
 * start-up and shutdown and clears the private prefix that the whole process shares. Documents
 * held in locals of a test body are released before TearDown shuts COM down. Log checks need a
 * CapturedLog that is alive before the code under test runs.
 */
#pragma once

#include "base/exception/HresultError.h"
#include "base/logging/ILogConsumer.h"
#include "base/logging/Log.h"
#include "base/xml/XmlUtility.h"
#include "base/xps/printschema/PrintSchemaHandler.h"

#include "FrameworkSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testsupport {

inline CComPtr<IXMLDOMDocument2> Load(const wchar_t* text)
{
    CComPtr<IXMLDOMDocument2> document;
    base::xml::XmlUtility::LoadXml(text, &document);
    return document;
}

inline std::string Save(IXMLDOMDocument2* document)
{
    return base::xml::XmlUtility::SaveToString(document);
}

inline std::wstring Text(BSTR text)
{
    return text ? std::wstring(text) : std::wstring();
}

// Stays at -1 when no list comes back, so a failed query cannot pass for a count of 0.
inline long Count(IXMLDOMDocument2* document, const wchar_t* query)
{
    SelectWithFrameworkPrefix(document);
    CComPtr<IXMLDOMNodeList> list;
    EXPECT_EQ(document->selectNodes(CComBSTR(query), &list), S_OK);
    long length = -1;
    if (list) list->get_length(&length);
    return length;
}

// S_OK means that the call returned normally; an exception other than HresultError passes through
// to the test.
inline HRESULT HresultOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const base::exception::HresultError& error) {
        return error.GetHresult();
    }
    return S_OK;
}

// Collects the log entries written while it exists.
class CapturedLog : public base::logging::ILogConsumer {
public:
    CapturedLog() { base::logging::Log::RegisterConsumer(this); }
    ~CapturedLog() { base::logging::Log::UnregisterConsumer(this); }
    void Write(int level, const std::string& text) override { entries.push_back({level, text}); }
    // Narrows character by character, which keeps ASCII text intact but not other characters.
    void Write(int level, const std::wstring& text) override { entries.push_back({level, std::string(text.begin(), text.end())}); }
    bool Contains(int level, const std::string& part) const
    {
        for (const auto& entry : entries)
            if (entry.first == level && entry.second.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::pair<int, std::string>> entries;
};

// Every test starts with the process-wide prefixes of a driver without .INI.
class PrintSchemaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        base::xps::printschema::PrintSchemaHandler::SetPrivatePrefix(nullptr);
    }
    void TearDown() override { CoUninitialize(); }
};

}  // namespace testsupport
