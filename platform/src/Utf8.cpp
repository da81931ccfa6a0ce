#include <platform/Utf8.h>

#include <cstring>

namespace platform {

namespace {

// Length of the UTF-8 sequence that starts with lead, 0 for a bad lead byte.
int SequenceLength(unsigned char lead)
{
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

bool IsScalarValue(uint32_t c)
{
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

}  // namespace

void AppendUtf8(std::string& out, uint32_t c)
{
    if (!IsScalarValue(c)) c = 0xFFFD;
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string WideToUtf8(const wchar_t* text, size_t length)
{
    std::string out;
    out.reserve(length);
    size_t i = 0;
    while (i < length && uint32_t(text[i]) < 0x80) ++i;
    out.append(text, text + i);
    for (; i < length; ++i) AppendUtf8(out, uint32_t(text[i]));
    return out;
}

std::string WideToUtf8(const std::wstring& text)
{
    return WideToUtf8(text.data(), text.size());
}

std::wstring Utf8ToWide(const char* text)
{
    std::wstring out;
    if (!text) return out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    // Names, namespaces and values are mostly ASCII: widen that run at once.
    const unsigned char* ascii = p;
    while (*ascii && *ascii < 0x80) ++ascii;
    out.reserve(size_t(ascii - p) + std::strlen(reinterpret_cast<const char*>(ascii)));
    out.append(p, ascii);
    p = ascii;
    while (*p) {
        int length = SequenceLength(*p);
        uint32_t c = length == 1 ? *p : length == 0 ? 0xFFFD : (*p & (0x7F >> length));
        int i = 1;
        for (; i < length && (p[i] & 0xC0) == 0x80; ++i) c = (c << 6) | (p[i] & 0x3F);
        if (i < length || !IsScalarValue(c)) c = 0xFFFD;
        out += wchar_t(c);
        p += (length == 0 || i < length) ? i : length;
    }
    return out;
}

std::wstring Utf8ToWide(const std::string& text)
{
    return Utf8ToWide(text.c_str());
}

}  // namespace platform
