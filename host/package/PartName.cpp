/*
 * Checks, compares and resolves the part names used inside a package, and converts text between
 * UTF-8 and wide strings. ResolveReference turns a reference into an absolute name and passes it
 * to IsValidPartName, which judges both the raw and the percent-decoded form. PartKey gives the
 * form for comparing names, while the name itself keeps its spelling. The functions share no
 * state, and the validators report a problem as a text that reads on after the name.
 */
#include "host/package/PartName.h"

#include <platform/Utf8.h>

#include <vector>

namespace host {
namespace package {
namespace {

// The error text in IsValidPartName spells this number out, so the two must change together.
constexpr size_t kMaxPartNameBytes = 1024;

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Decodes in a single pass, so "%2541" gives "%41" and not "A". A '%' without two hex digits after
// it is kept as it stands.
std::string PercentDecode(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            int high = HexValue(text[i + 1]);
            int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += char(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Keeps empty segments: "a//b" gives "a", "" and "b", and an empty path gives one empty segment.
// Callers rely on this to notice doubled and trailing slashes.
std::vector<std::string> Split(const std::string& path)
{
    std::vector<std::string> segments;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        segments.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
        if (slash == std::string::npos) return segments;
        start = slash + 1;
    }
}

bool HasScheme(const std::string& reference)
{
    for (size_t i = 0; i < reference.size(); ++i) {
        char c = reference[i];
        if (c == ':') return i > 0;
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!letter && !(i > 0 && other)) return false;
    }
    return false;
}


// Decodes one sequence at text[i]; returns its length or 0 when malformed.
size_t DecodeOne(const std::string& text, size_t i, uint32_t* code)
{
    unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return 0;
    // The mask keeps the payload bits of the lead byte. For C3 A9 the length is 2, C3 & 1F gives
    // 3, and 3 << 6 joined with 29 gives E9.
    uint32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // The smallest value that needs each length, indexed by length. It refuses overlong forms such
    // as C0 AF, which would otherwise decode to a '/'.
    static const uint32_t kMinimum[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kMinimum[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *code = value;
    return length;
}

}  // namespace

// Strict conversion: the first malformed sequence ends it, and wide then holds only what came
// before.
bool DecodeUtf8(const std::string& text, std::wstring* wide)
{
    wide->clear();
    for (size_t i = 0; i < text.size();) {
        uint32_t code = 0;
        size_t length = DecodeOne(text, i, &code);
        if (length == 0) return false;
        *wide += wchar_t(code);
        i += length;
    }
    return true;
}

std::wstring Widen(const std::string& text)
{
    std::wstring wide;
    for (size_t i = 0; i < text.size();) {
        uint32_t code = 0;
        size_t length = DecodeOne(text, i, &code);
        wide += length ? wchar_t(code) : wchar_t(0xFFFD);
        // A malformed sequence advances by one byte, so the loop always moves on and decoding
        // resumes at the next byte.
        i += length ? length : 1;
    }
    return wide;
}

std::string Narrow(const std::wstring& wide)
{
    std::string out;
    for (wchar_t c : wide) {
        uint32_t code = uint32_t(c);
        // Each wchar_t is taken as a whole code point, so surrogate values have no meaning of
        // their own and become U+FFFD.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
        platform::AppendUtf8(out, code);
    }
    return out;
}

// Decodes before lowering the case, so that encoded letters are folded too: "/Pages/%41.PNG"
// becomes "/pages/a.png". Only ASCII letters are folded.
std::string PartKey(const std::string& name)
{
    std::string key = PercentDecode(name);
    for (char& c : key) c = LowerAscii(c);
    return key;
}

bool IsValidPartName(const std::string& name, std::string* why)
{
    auto fail = [why](const char* text) {
        if (why) *why = text;
        return false;
    };
    if (name.empty() || name[0] != '/') return fail("is not an absolute part name");
    if (name.size() > kMaxPartNameBytes) return fail("is longer than 1024 bytes");
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) return fail("contains a control character");
        if (c == '\\' || c == '?' || c == '#') return fail("contains a backslash, '?' or '#'");
    }
    std::string decoded = PercentDecode(name);
    // An equal size means nothing was decoded. Otherwise "/a%2Fb" is caught because it has two
    // segments as written and three once decoded.
    if (decoded.size() != name.size() && (decoded.find('\\') != std::string::npos ||
                                          decoded.find('\0') != std::string::npos ||
                                          Split(decoded).size() != Split(name).size()))
        return fail("contains an encoded separator");
    std::wstring wide;
    if (!DecodeUtf8(decoded, &wide)) return fail("is not valid UTF-8");
    std::vector<std::string> segments = Split(name.substr(1));
    // The decoded segments are checked as well, so "/%2E%2E/x" fails just like "/../x". The name
    // "/" alone fails for its empty segment.
    for (const std::string& segment : Split(decoded.substr(1))) segments.push_back(segment);
    for (const std::string& segment : segments) {
        if (segment.empty()) return fail("has an empty segment");
        if (segment == "." || segment == "..") return fail("has a '.' or '..' segment");
        if (segment.back() == '.') return fail("has a segment ending with '.'");
    }
    return true;
}

// Resolves against the folder of sourcePart. From "/Documents/1/Pages/1.fpage",
// "../../../Resources/a.png" pops three folders and gives "/Resources/a.png"; one more ".." is
// refused. Unlike in IsValidPartName, why must not be null.
bool ResolveReference(const std::string& sourcePart, const std::string& reference, std::string* resolved,
                      std::string* why)
{
    std::string path = reference.substr(0, reference.find('#'));
    if (HasScheme(path) || path.compare(0, 2, "//") == 0 || path.find('\\') != std::string::npos) {
        *why = "points outside the package";
        return false;
    }
    if (path.empty()) {
        *why = "is empty";
        return false;
    }
    std::vector<std::string> stack;
    // An absolute reference starts from an empty stack and ignores the source's folder.
    if (path[0] != '/') {
        for (const std::string& segment : Split(FolderOf(sourcePart)))
            if (!segment.empty()) stack.push_back(segment);
    }
    for (const std::string& segment : Split(path)) {
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") {
            if (stack.empty()) {
                *why = "points outside the package";
                return false;
            }
            stack.pop_back();
            continue;
        }
        stack.push_back(segment);
    }
    if (stack.empty()) {
        *why = "names no part";
        return false;
    }
    resolved->clear();
    for (const std::string& segment : stack) *resolved += "/" + segment;
    // The loop above acts only on literal dots, so encoded ones are caught here. On failure
    // resolved already holds the refused name.
    return IsValidPartName(*resolved, why);
}

std::string FolderOf(const std::string& name)
{
    size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// "/Pages/1.fpage" gives "/Pages/_rels/1.fpage.rels", and "/" stands for the package itself. Other
// names must contain a slash.
std::string RelationshipsPartOf(const std::string& name)
{
    if (name == "/") return "/_rels/.rels";
    size_t slash = name.rfind('/');
    return name.substr(0, slash) + "/_rels/" + name.substr(slash + 1) + ".rels";
}

std::string ExtensionOf(const std::string& name)
{
    size_t slash = name.rfind('/');
    size_t dot = name.rfind('.');
    // A dot in a folder name does not count, so "/a.b/c" has no extension, while "/_rels/.rels"
    // has "rels".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::string();
    std::string extension = name.substr(dot + 1);
    for (char& c : extension) c = LowerAscii(c);
    return extension;
}

}  // namespace package
}  // namespace host
