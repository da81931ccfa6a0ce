#include "TempFolder.h"

#include "base/utility/StringUtility.h"

#include <objbase.h>
#include <oleauto.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace {

TEST(TextConversion, Utf8MeasuresThenConverts)
{
    const wchar_t* text = L"Gr\u00fc\u00dfe \u20ac \U0001F600";
    int needed = base::utility::ConvertToUtf8(text, nullptr, 0);
    ASSERT_EQ(needed, 17);
    std::string out(size_t(needed), '\x7f');
    EXPECT_EQ(base::utility::ConvertToUtf8(text, &out[0], needed), needed);
    EXPECT_EQ(out, std::string("Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x98\x80\0", 17));
    char small[4];
    EXPECT_EQ(base::utility::ConvertToUtf8(text, small, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_THROW(base::utility::ConvertToUtf8(nullptr, small, 4), std::invalid_argument);
}

TEST(TextConversion, AnsiReplacesWhatItCannotHold)
{
    // The C locale's character set is ASCII.
    char out[16];
    ASSERT_EQ(base::utility::ConvertToAnsi(L"a\u00e9b", out, sizeof out), 4);
    EXPECT_STREQ(out, "a?b");
}

TEST(TextConversion, InvalidCodePointsBecomeReplacementCharacters)
{
    wchar_t bad[] = {L'x', wchar_t(0xD800), L'y', 0};
    char out[16];
    int size = WideCharToMultiByte(CP_UTF8, 0, bad, -1, out, sizeof out, nullptr, nullptr);
    EXPECT_EQ(std::string(out, size_t(size)), std::string("x\xEF\xBF\xBDy", 6));
}

struct ProfileCase {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* defaultValue;
    DWORD size;
    const wchar_t* expected;
};

TEST(PrivateProfileString, WindowsRules)
{
    TempFolder folder;
    std::wstring ini = folder.Write("t.ini",
                                    "[Config]\r\nNs = bx \r\n Quoted = \"  spaced  \" \r\nSingle='x'\r\n"
                                    "Half=\"open\r\n; Ns=commented\r\n[config]\r\nNs=second\r\n"
                                    "[ Other ]\r\nkey=v=w\r\nEmpty=\r\n")
                           .wstring();
    const ProfileCase cases[] = {
        {L"CONFIG", L"ns", L"d", 260, L"bx"},
        {L"Config", L"Quoted", L"", 260, L"  spaced  "},
        {L"Config", L"Single", L"", 260, L"x"},
        {L"Config", L"Half", L"", 260, L"\"open"},
        {L"Config", L"Missing", L"dflt  ", 260, L"dflt"},
        {L"Nowhere", L"Ns", nullptr, 260, L""},
        {L"other", L"KEY", L"", 260, L"v=w"},
        {L"Other", L"Empty", L"d", 260, L""},
        {L"Config", L"Ns", L"", 2, L"b"},
    };
    for (const ProfileCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.section << L"/" << c.key);
        wchar_t buffer[260];
        DWORD length = GetPrivateProfileStringW(c.section, c.key, c.defaultValue, buffer, c.size, ini.c_str());
        EXPECT_EQ(std::wstring(buffer), c.expected);
        EXPECT_EQ(length, wcslen(c.expected));
    }
}

TEST(PrivateProfileString, MissingFileGivesTheDefault)
{
    wchar_t buffer[16];
    EXPECT_EQ(GetPrivateProfileStringW(L"a", L"b", L"def", buffer, 16, L"/nonexistent/x.ini"), 3u);
    EXPECT_STREQ(buffer, L"def");
}

TEST(PrivateProfileString, ReadsUtf16Files)
{
    TempFolder folder;
    std::string bytes("\xFF\xFE", 2);
    for (char c : std::string("[S]\r\nk=v\u00e9")) bytes += std::string{c, '\0'};
    std::wstring ini = folder.Write("u.ini", bytes).wstring();
    wchar_t buffer[16];
    GetPrivateProfileStringW(L"S", L"k", L"", buffer, 16, ini.c_str());
    EXPECT_EQ(std::wstring(buffer).substr(0, 1), L"v");
}

TEST(Automation, BstrAndVariantOwnership)
{
    BSTR text = SysAllocStringLen(L"ab\0cd", 5);
    EXPECT_EQ(SysStringLen(text), 5u);
    VARIANT a, b;
    VariantInit(&a);
    VariantInit(&b);
    a.vt = VT_BSTR;
    a.bstrVal = text;
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_NE(b.bstrVal, a.bstrVal);
    EXPECT_EQ(SysStringLen(b.bstrVal), 5u);
    VariantClear(&a);
    VariantClear(&b);
    EXPECT_EQ(b.vt, VT_EMPTY);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
}

TEST(Com, ApartmentStatePerThread)
{
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), RPC_E_CHANGED_MODE);
    CoUninitialize();
    CoUninitialize();
    void* object = nullptr;
    EXPECT_EQ(CoCreateInstance(platform::GuidFromString("00000000-0000-0000-0000-00000000beef"), nullptr,
                               CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              CO_E_NOTINITIALIZED);
}

TEST(DebugOutput, LogFileIsPrivate)
{
    // The sink reads its setting once per process; check it in a child.
    TempFolder folder;
    std::string log = (folder.Path() / "debug.log").string();
    pid_t child = fork();
    if (child == 0) {
        setenv("BRIX_DEBUG_OUTPUT", log.c_str(), 1);
        OutputDebugStringA("entry one\n");
        OutputDebugStringW(L"entry two\n");
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    struct stat info;
    ASSERT_EQ(stat(log.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::ifstream in(log);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "entry one\nentry two\n");
}

}  // namespace
