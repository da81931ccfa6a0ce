#include "base/exception/HresultError.h"

#include <gtest/gtest.h>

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
