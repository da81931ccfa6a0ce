#include "Fakes.h"

#include "base/exception/ErrorText.h"
#include "base/logging/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>

using base::logging::Log;

namespace {

class ThrowingConsumer : public base::logging::ILogConsumer {
public:
    void Write(int, const std::string&) override { throw std::runtime_error("consumer failed"); }
    void Write(int, const std::wstring&) override { throw 42; }
};

TEST(Log, PlainEntryReachesConsumerUnchanged)
{
    fakes::CapturingConsumer consumer;
    Log::Write(4, "Base:\n");
    ASSERT_EQ(consumer.entries.size(), 1u);
    EXPECT_EQ(consumer.entries[0].first, 4);
    EXPECT_EQ(consumer.entries[0].second, "Base:\n");
}

TEST(Log, PositionedEntryCarriesIdInDecimalAndHex)
{
    fakes::CapturingConsumer consumer;
    Log::WriteError(2, "file.cpp", 64, E_POINTER, "invalid argument is specified in ppv.");
    ASSERT_EQ(consumer.entries.size(), 1u);
    EXPECT_EQ(consumer.entries[0].second,
              "file.cpp(64) : ErrorID:-2147467261(0x80004003) invalid argument is specified in ppv.\n");
}

TEST(Log, WidePositionedEntryUsesTheSamePattern)
{
    fakes::CapturingConsumer consumer;
    Log::WriteError(3, L"w.cpp", 7, 0, L"%ls %d", L"value", 5);
    ASSERT_EQ(consumer.wideEntries.size(), 1u);
    EXPECT_EQ(consumer.wideEntries[0].second, L"w.cpp(7) : ErrorID:0(0x0) value 5\n");
}

TEST(Log, ReadyMadeTextKeepsItsPercentSigns)
{
    fakes::CapturingConsumer consumer;
    Log::WriteText(2, "100% done %s %d\n");
    ASSERT_EQ(consumer.entries.size(), 1u);
    EXPECT_EQ(consumer.entries[0].second, "100% done %s %d\n");
}

TEST(Log, RegistrationErrors)
{
    fakes::CapturingConsumer consumer;
    EXPECT_THROW(Log::RegisterConsumer(&consumer), std::logic_error);
    ThrowingConsumer other;
    try {
        Log::UnregisterConsumer(&other);
        FAIL();
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "the LogConsumer you specified is not registered.");
    }
}

TEST(Log, FailingConsumerDoesNotStopTheNext)
{
    ThrowingConsumer failing;
    Log::RegisterConsumer(&failing);
    {
        fakes::CapturingConsumer consumer;
        EXPECT_NO_THROW(Log::Write(4, "after %d", 1));
        EXPECT_NO_THROW(Log::WriteError(4, L"f", 1, 0, L"wide"));
        ASSERT_EQ(consumer.entries.size(), 1u);
        EXPECT_EQ(consumer.entries[0].second, "after 1");
        EXPECT_EQ(consumer.wideEntries.size(), 1u);
    }
    Log::UnregisterConsumer(&failing);
}

TEST(Log, NullArgumentsAreRefusedAfterAnErrorEntry)
{
    fakes::CapturingConsumer consumer;
    EXPECT_THROW(Log::WriteError(2, static_cast<const char*>(nullptr), 1, 0, "x"), std::invalid_argument);
    ASSERT_FALSE(consumer.entries.empty());
    EXPECT_NE(consumer.entries[0].second.find("pFileName is null."), std::string::npos);
    EXPECT_EQ(consumer.entries[0].first, 2);
}

TEST(Log, OverlongMessageIsCutNotFailed)
{
    fakes::CapturingConsumer consumer;
    std::string big(100000, 'x');
    EXPECT_NO_THROW(Log::Write(4, "%s", big.c_str()));
    EXPECT_NO_THROW(Log::WriteError(4, "f", 1, 0, "%s", big.c_str()));
    std::wstring wideBig(100000, L'y');
    EXPECT_NO_THROW(Log::WriteError(4, L"f", 1, 0, L"%ls", wideBig.c_str()));
    ASSERT_EQ(consumer.entries.size(), 2u);
    EXPECT_EQ(consumer.entries[0].second.size(), Log::BufferSize - 1);
    EXPECT_LT(consumer.entries[1].second.size(), Log::BufferSize);
    ASSERT_EQ(consumer.wideEntries.size(), 1u);
    EXPECT_LT(consumer.wideEntries[0].second.size(), Log::BufferSize);
}

TEST(ErrorText, IsLoggedOnceAtLevelTwoAndThrown)
{
    fakes::CapturingConsumer consumer;
    try {
        BASE_THROW(std::invalid_argument, "pData is null.");
        FAIL();
    } catch (const std::invalid_argument& error) {
        std::string text = error.what();
        EXPECT_NE(text.find(") : pData is null.\n"), std::string::npos);
        ASSERT_EQ(consumer.entries.size(), 1u);
        EXPECT_EQ(consumer.entries[0].first, 2);
        EXPECT_EQ(consumer.entries[0].second, text);
    }
}

}  // namespace
