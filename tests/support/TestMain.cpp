// The main of every test executable. A test that skips (no corpus, a tool
// that is not installed) must not count as passed: when tests were skipped
// and none failed, the executable exits with kSkipExitCode, which ctest
// reports as a skipped test (SKIP_RETURN_CODE), and the skipped names are
// listed at the end of the output.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSkipExitCode = 77;

class SkipRecorder : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo& info) override
    {
        if (info.result() && info.result()->Skipped())
            m_skipped.push_back(std::string(info.test_suite_name()) + "." + info.name());
    }
    const std::vector<std::string>& Skipped() const { return m_skipped; }

private:
    std::vector<std::string> m_skipped;
};

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    auto* recorder = new SkipRecorder;  // owned by the listener list
    ::testing::UnitTest::GetInstance()->listeners().Append(recorder);
    const int result = RUN_ALL_TESTS();
    if (result != 0 || recorder->Skipped().empty()) return result;
    std::printf("%zu test(s) skipped:\n", recorder->Skipped().size());
    for (const std::string& name : recorder->Skipped()) std::printf("  %s\n", name.c_str());
    return kSkipExitCode;
}
