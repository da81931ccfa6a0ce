// WideCharToMultiByte / MultiByteToWideChar over iconv. CP_ACP is the C
// library's current character set. A character the target cannot hold becomes
// the default character ("?", or U+FFFD in UTF-8), as Windows does without flags.
#include <windows.h>

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace {

std::string CodesetOf(UINT codePage)
{
    if (codePage == CP_UTF8) return "UTF-8";
    if (codePage == CP_ACP) {
        const char* codeset = nl_langinfo(CODESET);
        return codeset && *codeset ? codeset : "ANSI_X3.4-1968";
    }
    return std::string();
}

class Converter {
public:
    Converter(const std::string& to, const std::string& from) : m_cd(iconv_open(to.c_str(), from.c_str())) {}
    ~Converter()
    {
        if (Valid()) iconv_close(m_cd);
    }
    bool Valid() const { return m_cd != (iconv_t)-1; }

    // Converts all of input; an unconvertible unit is replaced and skipped.
    bool Convert(const char* input, size_t inputSize, size_t unitSize, const std::string& replacement,
                 std::string& output)
    {
        char buffer[4096];
        char* in = const_cast<char*>(input);
        size_t inLeft = inputSize;
        while (inLeft > 0) {
            char* out = buffer;
            size_t outLeft = sizeof buffer;
            size_t result = iconv(m_cd, &in, &inLeft, &out, &outLeft);
            output.append(buffer, size_t(out - buffer));
            if (result != (size_t)-1) continue;
            if (errno == E2BIG) continue;
            if (errno != EILSEQ && errno != EINVAL) return false;
            output += replacement;
            size_t skip = inLeft < unitSize ? inLeft : unitSize;
            in += skip;
            inLeft -= skip;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return true;
    }

private:
    iconv_t m_cd;
};

int Deliver(const char* data, size_t size, LPSTR out, int outSize)
{
    if (outSize == 0) return int(size);
    if (size > size_t(outSize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, data, size);
    return int(size);
}

}  // namespace

int WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int wideLength, LPSTR out, int outSize, LPCSTR defaultChar,
                        BOOL* usedDefaultChar)
{
    std::string codeset = CodesetOf(codePage);
    if (!wide || wideLength == 0 || wideLength < -1 || outSize < 0 || (outSize > 0 && !out) || codeset.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t count = wideLength == -1 ? std::wcslen(wide) + 1 : size_t(wideLength);
    Converter converter(codeset, "WCHAR_T");
    if (!converter.Valid()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string replacement = codePage == CP_UTF8 ? "\xEF\xBF\xBD" : (defaultChar ? defaultChar : "?");
    std::string result;
    if (!converter.Convert(reinterpret_cast<const char*>(wide), count * sizeof(wchar_t), sizeof(wchar_t), replacement,
                           result)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    if (usedDefaultChar) *usedDefaultChar = FALSE;
    return Deliver(result.data(), result.size(), out, outSize);
}

int MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int textLength, LPWSTR out, int outSize)
{
    std::string codeset = CodesetOf(codePage);
    if (!text || textLength == 0 || textLength < -1 || outSize < 0 || (outSize > 0 && !out) || codeset.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t count = textLength == -1 ? std::strlen(text) + 1 : size_t(textLength);
    Converter converter("WCHAR_T", codeset);
    if (!converter.Valid()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    wchar_t replacement = 0xFFFD;
    std::string result;
    if (!converter.Convert(text, count, 1, std::string(reinterpret_cast<const char*>(&replacement), sizeof replacement),
                           result)) {
        SetLastError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    size_t wideCount = result.size() / sizeof(wchar_t);
    if (outSize == 0) return int(wideCount);
    if (wideCount > size_t(outSize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(out, result.data(), wideCount * sizeof(wchar_t));
    return int(wideCount);
}
