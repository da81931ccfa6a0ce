/*
 * Turns the XML pipeline configuration into an ordered list of filters, or throws ConfigError at
 * the first problem. ReadPipelineConfig loads the file within a size limit and hands the text to
 * ParsePipelineConfig, which checks each <Filter> with the helpers for module names, GUIDs and
 * forms. A filter joins the list only after its checks have passed.
 */
#include "host/pipeline/PipelineConfig.h"

#include "host/package/SafeXml.h"

#include <filterpipeline.h>

#include <fstream>
#include <sstream>

namespace host {
namespace pipeline {
namespace {

using package::Attribute;
using package::ChildElements;
using package::LocalName;

constexpr size_t kMaxConfigBytes = 1 << 20;

// Without a slash among the accepted characters and with no leading dot, a name can't contain a
// folder or be "..".
bool IsModuleFileName(const std::string& name)
{
    if (name.empty() || name.size() > 255 || name[0] == '.') return false;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                     c == '_' || c == '-' || c == '+';
        if (!plain) return false;
    }
    return true;
}

// The first child with the given name decides; later ones of that name are not looked at. The same
// Form has a different interface on each side: Bytes is IPrintReadStream for input but
// IPrintWriteStream for output.
Form FormOf(xmlNodePtr filter, const char* element, bool input, const std::string& where)
{
    for (xmlNodePtr node : ChildElements(filter)) {
        if (LocalName(node) != element) continue;
        std::string text;
        GUID guid;
        if (!Attribute(node, "guid", &text) || !ParseGuid(text, &guid))
            throw ConfigError(where + ": <" + element + "> has no valid guid");
        if (guid == (input ? IID_IPrintReadStream : IID_IPrintWriteStream)) return Form::Bytes;
        if (guid == (input ? IID_IXpsDocumentProvider : IID_IXpsDocumentConsumer)) return Form::Parts;
        throw ConfigError(where + ": <" + element + "> names an interface the pipeline does not offer (" + text + ")");
    }
    throw ConfigError(where + ": <" + element + "> is missing");
}

}  // namespace

bool ParseGuid(const std::string& text, GUID* guid)
{
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') return false;
    for (size_t i = 1; i < 37; ++i) {
        // Index 0 is the brace, so the groups of 8, 4, 4, 4 and 12 digits put dashes at 9, 14, 19
        // and 24.
        bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        char c = text[i];
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (dash ? c != '-' : !hex) return false;
    }
    *guid = platform::GuidFromString(text.c_str() + 1);
    return true;
}

std::vector<FilterConfig> ParsePipelineConfig(const std::string& text, const std::string& sourceName)
{
    std::string error;
    std::unique_ptr<package::XmlDocument> document = package::XmlDocument::Parse(text, &error);
    if (!document) throw ConfigError(sourceName + " " + error);
    if (LocalName(document->Root()) != "Filters") throw ConfigError(sourceName + ": the root element is not <Filters>");
    std::vector<FilterConfig> filters;
    for (xmlNodePtr node : ChildElements(document->Root())) {
        if (LocalName(node) != "Filter") continue;
        // Counts from 1 over <Filter> elements alone: with two filters already stored, an error
        // names "filter 3", whatever other elements lie between.
        std::string where = sourceName + ": filter " + std::to_string(filters.size() + 1);
        FilterConfig filter;
        std::string clsid;
        if (!Attribute(node, "dll", &filter.module) || !IsModuleFileName(filter.module))
            throw ConfigError(where + " has no module file name (dll=\"name.so\", without folder)");
        if (!Attribute(node, "clsid", &clsid) || !ParseGuid(clsid, &filter.clsid))
            throw ConfigError(where + " has no valid class identifier (clsid)");
        // The name is optional; a missing or empty one falls back to the module's file name, so it
        // is never empty.
        if (!Attribute(node, "name", &filter.name) || filter.name.empty()) filter.name = filter.module;
        filter.input = FormOf(node, "Input", true, where);
        filter.output = FormOf(node, "Output", false, where);
        filters.push_back(filter);
    }
    if (filters.empty()) throw ConfigError(sourceName + " lists no filters");
    return filters;
}

std::vector<FilterConfig> ReadPipelineConfig(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) throw ConfigError(path + ": cannot be read");
    // One byte more than the limit is requested, so an oversized file shows without reading it
    // whole: 1048576 bytes pass, while a count of 1048577 is refused. A shorter file ends the read
    // early, and gcount gives its real length.
    std::string text(kMaxConfigBytes + 1, '\0');
    file.read(&text[0], std::streamsize(text.size()));
    text.resize(size_t(file.gcount()));
    if (text.size() > kMaxConfigBytes) throw ConfigError(path + ": is too large");
    return ParsePipelineConfig(text, path);
}

}  // namespace pipeline
}  // namespace host
