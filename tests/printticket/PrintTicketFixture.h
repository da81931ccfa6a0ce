// Shared helpers of the PrintTicket API tests: a printer whose driver package
// folder (a temporary folder) holds a capabilities description, memory
// streams and XPath checks on the documents the API writes.
#pragma once

#include <prntvpt.h>
#include <winspool.h>

#include <atlbase.h>
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace printticket_test {

// These URIs go into the generated tickets and are also what the checks compare against. As inline
// variables they may be defined in a header that several sources include.
inline const char* kFramework = "http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework";
inline const char* kKeywords = "http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords";
inline const char* kPrivate = "http://schemas.brixdriver.local/2010/printing/printschemakeywords";

// Reads the bytes unchanged. A file that cannot be opened yields an empty string, which
// PrinterPackage takes as "write no description".
inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// BRIX_SOURCE_DIR has to be defined by the build as the source root, since the tests use the
// description the driver itself ships with.
inline std::string DriverCapabilities()
{
    return ReadFile(std::filesystem::path(BRIX_SOURCE_DIR) / "driver/default/capabilities.xml");
}

// The stream owns its memory (TRUE frees it with the last reference) and comes back positioned at
// its start. An empty text gives an empty stream, as used for results.
inline CComPtr<IStream> MakeStream(const std::string& text)
{
    CComPtr<IStream> stream;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    ULONG written = 0;
    if (!text.empty()) stream->Write(text.data(), ULONG(text.size()), &written);
    LARGE_INTEGER zero{};
    // Write leaves the position behind the text; without this rewind a reader would find nothing.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return stream;
}

// A seek by zero from the current position moves nothing but reports where the stream stands.
inline ULONGLONG Position(IStream* stream)
{
    LARGE_INTEGER zero{};
    ULARGE_INTEGER position{};
    stream->Seek(zero, STREAM_SEEK_CUR, &position);
    return position.QuadPart;
}

// The whole content of a stream; leaves the position where it was.
inline std::string Content(IStream* stream)
{
    ULONGLONG position = Position(stream);
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    std::string text;
    char buffer[4096];
    // Reaching the end still counts as success for Read, so it is the byte count of zero that ends
    // the loop.
    ULONG read = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0) text.append(buffer, read);
    LARGE_INTEGER back{};
    back.QuadPart = LONGLONG(position);
    stream->Seek(back, STREAM_SEEK_SET, nullptr);
    return text;
}

// A ticket with the usual four prefixes around the given root content.
inline std::string Ticket(const std::string& content, const std::string& extraNamespaces = "")
{
    // Content is inserted without escaping. extraNamespaces follows a closing quote directly, so
    // it must begin with a space, as in " xmlns:v=...". An empty content gives a valid ticket with
    // no settings.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") +
           "<psf:PrintTicket version=\"1\" xmlns:psf=\"" + kFramework + "\" xmlns:psk=\"" + kKeywords +
           "\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"" +
           " xmlns:ns0000=\"" + kPrivate + "\"" + extraNamespaces + ">" + content + "</psf:PrintTicket>";
}

// The inner markup lands inside the Option, not beside it, and nothing is escaped, so callers pass
// ready XML.
inline std::string Feature(const std::string& name, const std::string& option, const std::string& inner = "")
{
    return "<psf:Feature name=\"" + name + "\"><psf:Option name=\"" + option + "\">" + inner +
           "</psf:Option></psf:Feature>";
}

inline std::string IntegerParameter(const std::string& name, long long value)
{
    return "<psf:ParameterInit name=\"" + name + "\"><psf:Value xsi:type=\"xsd:integer\">" + std::to_string(value) +
           "</psf:Value></psf:ParameterInit>";
}

// XPath over a written document with the prefixes f (framework), k
// (keywords) and p (the driver's private namespace), whatever prefixes the
// document itself uses.
class XmlQuery {
public:
    // A text that does not parse leaves m_doc null, which Valid reports. XML_PARSE_NONET keeps the
    // parser from fetching anything over the network.
    explicit XmlQuery(const std::string& text)
        : m_doc(xmlReadMemory(text.data(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET), xmlFreeDoc)
    {
    }
    bool Valid() const { return m_doc != nullptr; }
    xmlDoc* Doc() const { return m_doc.get(); }

    // Returns the text of each matching node, elements and attributes alike. An invalid document
    // gives an empty list.
    std::vector<std::string> Texts(const std::string& path) const
    {
        std::vector<std::string> texts;
        if (!m_doc) return texts;
        std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(m_doc.get()),
                                                                                   xmlXPathFreeContext);
        // XPath 1.0 matches an unprefixed element name only in no namespace, so paths need f:.
        // Prefixes inside attribute values are plain text, however, and a test for @name='psk:...'
        // does depend on the document's own prefix.
        xmlXPathRegisterNs(context.get(), BAD_CAST "f", BAD_CAST kFramework);
        xmlXPathRegisterNs(context.get(), BAD_CAST "k", BAD_CAST kKeywords);
        xmlXPathRegisterNs(context.get(), BAD_CAST "p", BAD_CAST kPrivate);
        std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
            xmlXPathEvalExpression(BAD_CAST path.c_str(), context.get()), xmlXPathFreeObject);
        // A malformed path, or one yielding a number or string such as count(), has no node set
        // and looks the same as no match.
        if (!result || !result->nodesetval) return texts;
        for (int i = 0; i < result->nodesetval->nodeNr; ++i) {
            // The content is a fresh allocation, so it is copied into the list and then released
            // with xmlFree.
            xmlChar* content = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
            texts.push_back(content ? reinterpret_cast<const char*>(content) : "");
            xmlFree(content);
        }
        return texts;
    }
    size_t Count(const std::string& path) const { return Texts(path).size(); }
    // Gives the text only for exactly one match. Otherwise it returns something like "<0 nodes>"
    // or "<2 nodes>", which fails a comparison and shows the count in the test output.
    std::string Text(const std::string& path) const
    {
        auto texts = Texts(path);
        return texts.size() == 1 ? texts[0] : "<" + std::to_string(texts.size()) + " nodes>";
    }

    // The namespace URI that a name attribute's prefix is bound to on its element.
    static std::string UriOfName(xmlNode* node)
    {
        xmlChar* name = xmlGetProp(node, BAD_CAST "name");
        std::string text = name ? reinterpret_cast<const char*>(name) : "";
        xmlFree(name);
        size_t colon = text.find(':');
        std::string prefix = colon == std::string::npos ? "" : text.substr(0, colon);
        // Searches the element and then its ancestors. For "k:Landscape" it looks up "k"; a name
        // without a colon asks for the default namespace through a null prefix. An unbound prefix
        // yields an empty string.
        xmlNs* ns = xmlSearchNs(node->doc, node, prefix.empty() ? nullptr : BAD_CAST prefix.c_str());
        return ns ? reinterpret_cast<const char*>(ns->href) : "";
    }

private:
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> m_doc;
};

// A registered printer whose package folder holds the given description.
class PrinterPackage {
public:
    explicit PrinterPackage(const std::string& capabilities, const std::wstring& name = L"PT Test Printer")
    {
        // The process id separates test processes running at once and the counter separates
        // packages within one process.
        m_folder = std::filesystem::temp_directory_path() /
                   ("brix_pt_" + std::to_string(::getpid()) + "_" + std::to_string(s_counter++));
        std::filesystem::create_directories(m_folder);
        // An empty description writes no file at all, which lets a test open a printer without
        // one. The temporary stream closes at the end of the statement, so the file is complete
        // before the printer is registered.
        if (!capabilities.empty()) std::ofstream(m_folder / "capabilities.xml", std::ios::binary) << capabilities;
        platform::PrinterDriverRecord record;
        record.printerName = name;
        record.driverName = L"Test Driver";
        // Only the path matters here: it is what ties the printer to the folder, and driver.ini
        // itself is not created.
        record.dataFile = (m_folder / "driver.ini").wstring();
        m_printer = platform::RegisterPrinter(record);
    }
    ~PrinterPackage()
    {
        // The printer is unregistered before its folder goes. The error_code overload keeps a
        // failed removal from throwing out of the destructor.
        platform::UnregisterPrinter(m_printer);
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    // A copy would unregister the same printer and delete the same folder twice.
    PrinterPackage(const PrinterPackage&) = delete;
    PrinterPackage& operator=(const PrinterPackage&) = delete;

    // Replaces the package's description.
    void Rewrite(const std::string& capabilities) const
    {
        std::ofstream(m_folder / "capabilities.xml", std::ios::binary | std::ios::trunc) << capabilities;
    }

private:
    static inline int s_counter = 0;
    std::filesystem::path m_folder;
    HANDLE m_printer = nullptr;
};

// A provider open on the default driver package for the length of a test.
class PrintTicketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The printer must be registered before the provider can be opened by its name.
        m_package = std::make_unique<PrinterPackage>(DriverCapabilities(), m_printerName);
        ASSERT_EQ(PTOpenProvider(m_printerName.c_str(), 1, &m_provider), S_OK);
    }
    void TearDown() override
    {
        // GoogleTest also calls TearDown after a fatal failure in SetUp, when there may be no
        // provider. A test that closes the handle itself must set m_provider to null. The package
        // outlives this call, so the provider closes while its printer still exists.
        if (m_provider) {
            EXPECT_EQ(PTCloseProvider(m_provider), S_OK);
        }
    }

    struct Merged {
        HRESULT hr;
        std::string text;
        std::string message;
    };

    // Runs one merge on fresh streams; a null delta is passed on as a null stream. The result text
    // is collected whatever the HRESULT, so callers check hr themselves.
    Merged Merge(const std::string& base, const std::string* delta, EPrintTicketScope scope)
    {
        CComPtr<IStream> baseStream = MakeStream(base);
        CComPtr<IStream> deltaStream = delta ? MakeStream(*delta) : CComPtr<IStream>();
        CComPtr<IStream> result = MakeStream("");
        CComBSTR message;
        HRESULT hr = PTMergeAndValidatePrintTicket(m_provider, baseStream, deltaStream, scope, result, &message);
        std::string text = Content(result);
        EXPECT_EQ(Position(result), text.size()) << "the result stream must end after the ticket";
        std::string narrow;
        // The message stays empty when the call set none. Characters beyond ASCII become '?' so
        // that it can be streamed into test output.
        if (message.m_str)
            for (const wchar_t* p = message.m_str; *p; ++p) narrow += char(*p < 128 ? *p : '?');
        return {hr, text, narrow};
    }
    Merged Merge(const std::string& base, const std::string& delta, EPrintTicketScope scope = kPTJobScope)
    {
        return Merge(base, &delta, scope);
    }

    // Asks for the capabilities of a ticket, or without one when the pointer is null. A different
    // HRESULT is a non-fatal failure, so the output is returned either way.
    std::string Capabilities(const std::string* ticket, HRESULT expected = S_OK)
    {
        CComPtr<IStream> ticketStream = ticket ? MakeStream(*ticket) : CComPtr<IStream>();
        CComPtr<IStream> out = MakeStream("");
        CComBSTR message;
        EXPECT_EQ(PTGetPrintCapabilities(m_provider, ticketStream, out, &message), expected);
        return Content(out);
    }

    std::wstring m_printerName = L"PT Default Package";
    std::unique_ptr<PrinterPackage> m_package;
    HPTPROVIDER m_provider = nullptr;
};

}  // namespace printticket_test
