#include "Fakes.h"

#include "base/exception/HresultError.h"
#include "base/io/StlWriteStreamBase.h"
#include "base/xps/filterpipeline/DllEntryBase.h"
#include "base/xps/filterpipeline/EntryPoint.h"
#include "base/xps/filterpipeline/XpsFilterBase.h"
#include "base/xps/filterpipeline/XpsFilterFactoryBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <sstream>

using namespace base::xps::filterpipeline;

namespace {

constexpr CLSID TestClsid = platform::GuidFromString("12345678-1234-1234-1234-123456789abc");
constexpr CLSID OtherClsid = platform::GuidFromString("87654321-1234-1234-1234-123456789abc");

struct ConstructionFailure {
    static std::function<void()>& Hook()
    {
        static std::function<void()> hook;
        return hook;
    }
};

class TestFilter : public XpsFilterBase {
public:
    TestFilter()
    {
        if (ConstructionFailure::Hook()) ConstructionFailure::Hook()();
    }

protected:
    void OnStartOperation() override {}
    void OnEndOperation() override {}
    void OnShutdownOperation() override {}
};

class TestFactory : public XpsFilterFactoryBase<TestFilter> {};
typedef DllEntryBase<TestFactory> Entry;

TEST(DllGetClassObject, RefusesAnotherClass)
{
    fakes::CapturingConsumer log;
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(Entry::DllGetClassObject(TestClsid, OtherClsid, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(log.Contains("invalid rclsid is specified."));
    EXPECT_EQ(Entry::DllGetClassObject(TestClsid, TestClsid, IID_IClassFactory, nullptr), E_POINTER);
}

TEST(DllGetClassObject, HandsOutTheFactoryForItsInterfacesOnly)
{
    fakes::CapturingConsumer log;
    LONG before = ModuleLockCount();
    for (const IID& iid : {IID_IClassFactory, IID_IUnknown}) {
        IUnknown* factory = nullptr;
        ASSERT_EQ(Entry::DllGetClassObject(TestClsid, TestClsid, iid, reinterpret_cast<void**>(&factory)), S_OK);
        EXPECT_EQ(Entry::DllCanUnloadNow(), S_FALSE);
        EXPECT_EQ(factory->Release(), 0u);
    }
    void* object = nullptr;
    EXPECT_EQ(Entry::DllGetClassObject(TestClsid, TestClsid, __uuidof(IStream), &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(log.Contains("QueryInterface failed."));
    EXPECT_EQ(ModuleLockCount(), before);
    EXPECT_EQ(Entry::DllCanUnloadNow(), S_OK);
}

class FactoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Entry::DllGetClassObject(TestClsid, TestClsid, IID_IClassFactory, reinterpret_cast<void**>(&m_factory)),
                  S_OK);
    }
    void TearDown() override
    {
        ConstructionFailure::Hook() = nullptr;
        m_factory->Release();
        EXPECT_EQ(ModuleLockCount(), 0);
    }
    IClassFactory* m_factory = nullptr;
};

TEST_F(FactoryTest, RefusesAggregationWithoutTouchingTheOutPointer)
{
    fakes::CapturingConsumer log;
    void* object = reinterpret_cast<void*>(0x1234);
    EXPECT_EQ(m_factory->CreateInstance(reinterpret_cast<IUnknown*>(m_factory), IID_IUnknown, &object),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(m_factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);
}

TEST_F(FactoryTest, CreatedFilterKeepsTheModuleLoaded)
{
    IPrintPipelineFilter* filter = nullptr;
    ASSERT_EQ(m_factory->CreateInstance(nullptr, __uuidof(IPrintPipelineFilter), reinterpret_cast<void**>(&filter)),
              S_OK);
    EXPECT_EQ(Entry::DllCanUnloadNow(), S_FALSE);
    EXPECT_EQ(filter->Release(), 0u);
    void* object = nullptr;
    EXPECT_EQ(m_factory->CreateInstance(nullptr, __uuidof(IStream), &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
}

TEST_F(FactoryTest, LockServerCountsOnceForTheModule)
{
    LONG before = ModuleLockCount();
    m_factory->LockServer(TRUE);
    m_factory->LockServer(TRUE);
    EXPECT_EQ(ModuleLockCount(), before + 1);
    m_factory->LockServer(FALSE);
    EXPECT_EQ(ModuleLockCount(), before + 1);
    m_factory->LockServer(FALSE);
    EXPECT_EQ(ModuleLockCount(), before);
}

struct ConstructorCase {
    const char* name;
    std::function<void()> raise;
    HRESULT expected;
};

TEST_F(FactoryTest, ConstructorExceptionsFollowTheEntryPointRule)
{
    const ConstructorCase cases[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); }, E_OUTOFMEMORY},
        {"HresultError", [] { throw base::exception::HresultError(E_ACCESSDENIED, "f", 1); }, E_ACCESSDENIED},
        {"runtime_error", [] { throw std::runtime_error("x"); }, E_FAIL},
        {"other", [] { throw 7; }, E_UNEXPECTED},
    };
    for (const ConstructorCase& c : cases) {
        SCOPED_TRACE(c.name);
        fakes::CapturingConsumer log;
        ConstructionFailure::Hook() = c.raise;
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(m_factory->CreateInstance(nullptr, IID_IUnknown, &object), c.expected);
        EXPECT_EQ(object, nullptr);
        ASSERT_FALSE(log.entries.empty());
        EXPECT_EQ(log.entries.back().first, 2);
    }
    fakes::CapturingConsumer log;
    ConstructionFailure::Hook() = [] { throw 7; };
    void* object = nullptr;
    m_factory->CreateInstance(nullptr, IID_IUnknown, &object);
    EXPECT_TRUE(log.Contains("Unexpected exception has occured."));
}

TEST(UnknownBase, AnswersOnlyIUnknownAndItsInterface)
{
    fakes::CapturingConsumer log;
    std::ostringstream out;
    auto* stream = new base::io::StlWriteStreamBase<char>(&out);
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(stream->QueryInterface(__uuidof(ISequentialStream), &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(log.Contains("QueryInterface cant provide the interface riid specified."));
    EXPECT_EQ(stream->QueryInterface(__uuidof(IStream), &object), S_OK);
    EXPECT_EQ(stream->Release(), 1u);
    EXPECT_EQ(stream->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(stream->Release(), 0u);
}

}  // namespace
