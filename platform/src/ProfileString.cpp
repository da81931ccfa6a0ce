// GetPrivateProfileStringW with the Windows rules: sections and keys compared
// without regard to case, values trimmed and freed of one pair of enclosing
// quotes, the first matching section and key win, the result cut to the
// buffer, the default (without trailing blanks) when nothing matches.
#include <windows.h>

#include <cwctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string Narrow(LPCWSTR wide)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0) return std::string();
    std::string text(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, &text[0], size, nullptr, nullptr);
    text.resize(size_t(size - 1));
    return text;
}

// Reads an .INI file as UTF-16LE (with its byte-order mark) or as UTF-8.
bool ReadWideFile(LPCWSTR path, std::wstring& text)
{
    std::ifstream file(Narrow(path), std::ios::binary);
    if (!file) return false;
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() >= 2 && (unsigned char)bytes[0] == 0xFF && (unsigned char)bytes[1] == 0xFE) {
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            wchar_t unit = wchar_t((unsigned char)bytes[i] | ((unsigned char)bytes[i + 1] << 8));
            if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < bytes.size()) {
                wchar_t low = wchar_t((unsigned char)bytes[i + 2] | ((unsigned char)bytes[i + 3] << 8));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    unit = wchar_t(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                    i += 2;
                }
            }
            text.push_back(unit);
        }
        return true;
    }
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
    if (bytes.empty()) return true;
    int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    text.resize(size_t(size));
    if (size > 0) MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), &text[0], size);
    return true;
}

std::wstring Trim(const std::wstring& text)
{
    size_t first = text.find_first_not_of(L" \t\r\n");
    if (first == std::wstring::npos) return std::wstring();
    size_t last = text.find_last_not_of(L" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool SameIgnoringCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

std::wstring Unquote(const std::wstring& value)
{
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

struct Entry {
    std::wstring key;
    std::wstring value;
};

// The entries of the first section with that name, or false when absent.
bool FindSection(const std::wstring& text, const std::wstring& section, std::vector<Entry>& entries)
{
    bool inSection = false;
    bool found = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = Trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line[0] == L';') continue;
        if (line[0] == L'[') {
            if (found) break;
            size_t close = line.find(L']');
            std::wstring name = Trim(line.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
            inSection = SameIgnoringCase(name, section);
            found = inSection;
            continue;
        }
        if (!inSection) continue;
        size_t equals = line.find(L'=');
        if (equals == std::wstring::npos) continue;
        entries.push_back({Trim(line.substr(0, equals)), Unquote(Trim(line.substr(equals + 1)))});
    }
    return found;
}

DWORD CopyOut(const std::wstring& value, LPWSTR out, DWORD size)
{
    if (!out || size == 0) return 0;
    size_t count = value.size() < size - 1 ? value.size() : size - 1;
    value.copy(out, count);
    out[count] = L'\0';
    return DWORD(count);
}

// A list of NUL-terminated names ended by a second NUL, cut to the buffer as
// Windows does (size - 2 is returned when it does not fit).
DWORD CopyList(const std::vector<std::wstring>& names, LPWSTR out, DWORD size)
{
    if (!out || size < 2) return 0;
    std::wstring list;
    for (const auto& name : names) list += name + L'\0';
    if (list.size() + 1 > size) {
        list.copy(out, size - 2);
        out[size - 2] = L'\0';
        out[size - 1] = L'\0';
        return size - 2;
    }
    list.copy(out, list.size());
    out[list.size()] = L'\0';
    if (list.empty() && size >= 2) out[1] = L'\0';
    return DWORD(list.size());
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR returned, DWORD size,
                               LPCWSTR fileName)
{
    std::wstring fallback = defaultValue ? defaultValue : L"";
    fallback.erase(fallback.find_last_not_of(L' ') + 1);
    std::wstring text;
    if (!fileName || !ReadWideFile(fileName, text)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return section && key ? CopyOut(fallback, returned, size) : CopyList({}, returned, size);
    }
    if (!section) {
        std::vector<std::wstring> names;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(L'\n', start);
            if (end == std::wstring::npos) end = text.size();
            std::wstring line = Trim(text.substr(start, end - start));
            start = end + 1;
            if (!line.empty() && line[0] == L'[') names.push_back(Trim(line.substr(1, line.find(L']') - 1)));
        }
        return CopyList(names, returned, size);
    }
    std::vector<Entry> entries;
    bool found = FindSection(text, section, entries);
    if (!key) {
        std::vector<std::wstring> keys;
        for (const Entry& entry : entries) keys.push_back(entry.key);
        return CopyList(keys, returned, size);
    }
    if (found)
        for (const Entry& entry : entries)
            if (SameIgnoringCase(entry.key, key)) return CopyOut(entry.value, returned, size);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return CopyOut(fallback, returned, size);
}
