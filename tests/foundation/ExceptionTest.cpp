#include "base/exception/HresultError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using base::exception::HresultError;

namespace {

TEST(HresultError, TextHasPositionAndSystemMessage)
{
    HresultError error(E_FAIL, "src/file.cpp", 36);
    EXPECT_EQ(std::string(error.what()), "src/file.cpp(36) : Unspecified error\r\n\n");
    EXPECT_EQ(error.GetHresult(), E_FAIL);
}

TEST(HresultError, UnknownCodeHasItsHexValue)
{
    HresultError error(HRESULT(0x8badf00d), "f.cpp", 1);
    std::string text = error.what();
    EXPECT_EQ(text, "f.cpp(1) : Unknown error 0x8badf00d\n\n");
}

TEST(HresultError, KeepsSuccessCodes)
{
    EXPECT_EQ(HresultError(S_FALSE, "f", 1).GetHresult(), S_FALSE);
    EXPECT_EQ(HresultError(HRESULT_FROM_WIN32(ERROR_NOT_FOUND), "f", 1).GetHresult(), HRESULT(0x80070490));
}

TEST(HresultError, Win32CodesShareTheirHresultText)
{
    EXPECT_EQ(HresultError::SystemMessage(HRESULT_FROM_WIN32(ERROR_NOT_FOUND)), "Element not found.\r\n");
    EXPECT_EQ(HresultError::SystemMessage(HRESULT(0x12345678)), "Unknown error 0x12345678\n");
}

}  // namespace

namespace {

// Every result code the platform's headers define has a system text, so no
// failure reaches a user as "Unknown error": HRESULTs as they are, Win32
// error codes as HRESULT_FROM_WIN32.
TEST(HresultError, EveryDefinedCodeHasAText)
{
    int codes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(BRIX_SOURCE_DIR "/platform/include")) {
        std::ifstream header(entry.path());
        for (std::string line; std::getline(header, line);) {
            std::istringstream words(line);
            std::string define, name, value;
            words >> define >> name >> value;
            if (define != "#define") continue;
            HRESULT hr = 0;
            if (value.compare(0, 12, "((HRESULT)0x") == 0)
                hr = HRESULT(std::stoul(value.substr(10), nullptr, 16));
            else if (name.compare(0, 6, "ERROR_") == 0 && !value.empty() && std::isdigit(unsigned(value[0])))
                hr = HRESULT_FROM_WIN32(DWORD(std::stoul(value)));
            else
                continue;
            ++codes;
            EXPECT_EQ(HresultError::SystemMessage(hr).find("Unknown error"), std::string::npos)
                << name << " in " << entry.path().filename();
        }
    }
    EXPECT_GT(codes, 40);
}

}  // namespace
