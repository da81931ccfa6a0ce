#include "Fakes.h"
#include "TempFolder.h"

#include "base/exception/HresultError.h"
#include "base/xps/filterpipeline/PassThroughFilter.h"
#include "base/xps/filterpipeline/XpsFilterBase.h"
#include "base/xps/printschema/PrintSchemaHandler.h"

#include <atlbase.h>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <thread>

using base::xps::filterpipeline::XpsFilterBase;

namespace {

class ScriptedFilter : public XpsFilterBase {
public:
    std::function<void()> job = [] {};
    std::function<void()> cancel = [] {};
    int ended = 0;
    bool comInitializedDuringJob = false;

    using XpsFilterBase::GetReader;

protected:
    void OnStartOperation() override
    {
        // A second initialisation on the same thread answers S_FALSE.
        HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        comInitializedDuringJob = hr == S_FALSE;
        if (SUCCEEDED(hr)) CoUninitialize();
        job();
    }
    void OnEndOperation() override { ++ended; }
    void OnShutdownOperation() override { cancel(); }
};

class FilterBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_filter.Attach(new ScriptedFilter);
        m_communicator.Attach(new fakes::Communicator);
        m_bag.Attach(new fakes::PropertyBag);
        m_control.Attach(new fakes::ManagerControl);
        m_folder.Write("drv.ini", "[Config]\nNs=bx\n");
        m_printer = RegisterTestPrinter(m_folder, {L"drv.ini"});
        m_bag->SetHandle(L"PrinterHandle", m_printer);
    }
    void TearDown() override
    {
        m_filter.Release();
        platform::UnregisterPrinter(m_printer);
    }
    HRESULT Initialize() { return m_filter->InitializeFilter(m_communicator, m_bag, m_control); }

    TempFolder m_folder;
    HANDLE m_printer = nullptr;
    CComPtr<ScriptedFilter> m_filter;
    CComPtr<fakes::Communicator> m_communicator;
    CComPtr<fakes::PropertyBag> m_bag;
    CComPtr<fakes::ManagerControl> m_control;
};

TEST_F(FilterBaseTest, InitializeRefusesNullArguments)
{
    EXPECT_EQ(m_filter->InitializeFilter(nullptr, m_bag, m_control), E_FAIL);
    EXPECT_EQ(m_filter->StartOperation(), E_FAIL);
    EXPECT_TRUE(m_control->shutdownReasons.empty());
}

TEST_F(FilterBaseTest, InitializeTwiceKeepsCountsAndConfiguration)
{
    ASSERT_EQ(Initialize(), S_OK);
    LONG communicatorRefs = m_communicator->References();
    int reads = m_bag->reads;
    base::utility::DriverInfo* info = m_filter->GetDriverInfo();
    ASSERT_EQ(Initialize(), S_OK);
    EXPECT_EQ(m_communicator->References(), communicatorRefs);
    EXPECT_EQ(m_bag->reads, reads);
    EXPECT_EQ(m_filter->GetDriverInfo(), info);
    EXPECT_EQ(std::wstring(CComBSTR(base::xps::printschema::PrintSchemaHandler::GetPrivatePrefix())), L"bx:");
}

TEST_F(FilterBaseTest, UnknownPrinterFailsInitialization)
{
    m_bag->SetHandle(L"PrinterHandle", reinterpret_cast<HANDLE>(0x5));
    fakes::CapturingConsumer log;
    EXPECT_EQ(Initialize(), E_FAIL);
    EXPECT_TRUE(log.Contains("GetPrinterDriver was failed."));
}

TEST_F(FilterBaseTest, JobRunsWithComAndEndsEvenAfterAFailure)
{
    ASSERT_EQ(Initialize(), S_OK);
    ASSERT_EQ(m_filter->StartOperation(), S_OK);
    EXPECT_TRUE(m_filter->comInitializedDuringJob);
    EXPECT_EQ(m_filter->ended, 1);
    EXPECT_TRUE(m_control->shutdownReasons.empty());

    m_filter->job = [] { throw base::exception::HresultError(E_ACCESSDENIED, __FILE__, __LINE__); };
    EXPECT_EQ(m_filter->StartOperation(), E_ACCESSDENIED);
    EXPECT_EQ(m_filter->ended, 2);
    ASSERT_EQ(m_control->shutdownReasons.size(), 1u);
    EXPECT_EQ(m_control->shutdownReasons[0], E_ACCESSDENIED);
    // COM was left as the job found it.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
}

TEST_F(FilterBaseTest, ThreadInAnotherApartmentKeepsIt)
{
    ASSERT_EQ(Initialize(), S_OK);
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    EXPECT_EQ(m_filter->StartOperation(), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_FALSE);
    CoUninitialize();
    CoUninitialize();
}

TEST_F(FilterBaseTest, ShutdownFromAnotherThreadWhileTheJobRuns)
{
    ASSERT_EQ(Initialize(), S_OK);
    std::atomic<bool> cancelled{false};
    std::atomic<bool> running{false};
    m_filter->cancel = [&] { cancelled = true; };
    m_filter->job = [&] {
        running = true;
        while (!cancelled) std::this_thread::yield();
        throw base::exception::HresultError(HRESULT_FROM_WIN32(ERROR_CANCELLED), __FILE__, __LINE__);
    };
    std::thread pipeline([&] { EXPECT_EQ(m_filter->StartOperation(), HRESULT_FROM_WIN32(ERROR_CANCELLED)); });
    while (!running) std::this_thread::yield();
    EXPECT_EQ(m_filter->ShutdownOperation(), S_OK);
    pipeline.join();
    EXPECT_EQ(m_control->finished, 1);
}

TEST_F(FilterBaseTest, ShutdownReportsAFailedCancelStep)
{
    m_filter->cancel = [] { throw std::runtime_error("x"); };
    EXPECT_EQ(m_filter->ShutdownOperation(), E_FAIL);
    m_filter->cancel = [] {};
    EXPECT_EQ(m_filter->ShutdownOperation(), S_OK);
    EXPECT_EQ(m_control->finished, 0);
    ASSERT_EQ(Initialize(), S_OK);
    m_filter->cancel = [] { throw 1; };
    EXPECT_EQ(m_filter->ShutdownOperation(), E_FAIL);
    EXPECT_EQ(m_control->finished, 1);
}

TEST_F(FilterBaseTest, ReaderWithoutTheInterfaceIsReleasedAndRefused)
{
    ASSERT_EQ(Initialize(), S_OK);
    CComPtr<fakes::WriteStream> wrongKind;
    wrongKind.Attach(new fakes::WriteStream);
    m_communicator->m_pReader = wrongKind;
    m_filter->job = [&] {
        IPrintReadStream* reader = reinterpret_cast<IPrintReadStream*>(1);
        try {
            m_filter->GetReader<IPrintReadStream>(&reader);
            ADD_FAILURE();
        } catch (const base::exception::HresultError& error) {
            EXPECT_EQ(error.GetHresult(), E_NOINTERFACE);
            EXPECT_EQ(reader, nullptr);
            throw;
        }
    };
    EXPECT_EQ(m_filter->StartOperation(), E_NOINTERFACE);
    EXPECT_EQ(wrongKind->References(), 1);
    ASSERT_EQ(m_control->shutdownReasons.size(), 1u);
}

TEST(PassThroughFilter, CopiesTheStreamUnchanged)
{
    TempFolder folder;
    HANDLE printer = RegisterTestPrinter(folder, {});
    std::string data;
    for (int i = 0; i < 200000; ++i) data.push_back(char(i * 7));
    CComPtr<fakes::ReadStream> reader;
    reader.Attach(new fakes::ReadStream(data, 1000));
    CComPtr<fakes::WriteStream> writer;
    writer.Attach(new fakes::WriteStream);
    CComPtr<fakes::Communicator> communicator;
    communicator.Attach(new fakes::Communicator);
    communicator->m_pReader = reader;
    communicator->m_pWriter = writer;
    CComPtr<fakes::PropertyBag> bag;
    bag.Attach(new fakes::PropertyBag);
    bag->SetHandle(L"PrinterHandle", printer);
    CComPtr<fakes::ManagerControl> control;
    control.Attach(new fakes::ManagerControl);

    class Filter : public base::xps::filterpipeline::PassThroughFilter {};
    CComPtr<IPrintPipelineFilter> filter;
    filter.Attach(new Filter);
    ASSERT_EQ(filter->InitializeFilter(communicator, bag, control), S_OK);
    ASSERT_EQ(filter->StartOperation(), S_OK);
    EXPECT_EQ(writer->data, data);
    EXPECT_TRUE(writer->closed);
    filter.Release();
    platform::UnregisterPrinter(printer);
}

}  // namespace
