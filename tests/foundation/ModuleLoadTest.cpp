// Loads built filter modules the way the pipeline host does.
#include "TempFolder.h"

#include <filterpipeline.h>
#include <objbase.h>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

typedef HRESULT (*GetClassObjectFunction)(REFCLSID, REFIID, void**);
typedef HRESULT (*CanUnloadNowFunction)();

constexpr CLSID InkforgeClsid = platform::GuidFromString("1036F640-4F13-48A7-B9AA-F7F5A67621C6");
constexpr CLSID SpooltapClsid = platform::GuidFromString("A72DD3C3-A112-4A2A-9341-986F435AF4CC");

struct Module {
    explicit Module(const char* name)
    {
        std::string path = std::string(BRIX_BINARY_DIR) + "/modules/" + name;
        handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        getClassObject = reinterpret_cast<GetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
        canUnloadNow = reinterpret_cast<CanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
    }
    ~Module()
    {
        if (handle) dlclose(handle);
    }
    void* handle = nullptr;
    GetClassObjectFunction getClassObject = nullptr;
    CanUnloadNowFunction canUnloadNow = nullptr;
};

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

TEST(FilterModules, EachServesItsOwnClassWithItsOwnLog)
{
    TempFolder folder;
    std::string log = (folder.Path() / "modules.log").string();
    setenv("BRIX_DEBUG_OUTPUT", log.c_str(), 1);
    {
        Module inkforge("libinkforge.so");
        Module spooltap("libspooltap.so");
        ASSERT_TRUE(inkforge.getClassObject && inkforge.canUnloadNow) << dlerror();
        ASSERT_TRUE(spooltap.getClassObject && spooltap.canUnloadNow) << dlerror();

        IClassFactory* factory = nullptr;
        EXPECT_EQ(inkforge.getClassObject(SpooltapClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
                  CLASS_E_CLASSNOTAVAILABLE);
        EXPECT_EQ(spooltap.getClassObject(InkforgeClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
                  CLASS_E_CLASSNOTAVAILABLE);
        ASSERT_EQ(inkforge.getClassObject(InkforgeClsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
        IPrintPipelineFilter* filter = nullptr;
        ASSERT_EQ(factory->CreateInstance(nullptr, __uuidof(IPrintPipelineFilter), reinterpret_cast<void**>(&filter)),
                  S_OK);
        EXPECT_EQ(inkforge.canUnloadNow(), S_FALSE);
        EXPECT_EQ(spooltap.canUnloadNow(), S_OK);
        filter->Release();
        factory->Release();
        EXPECT_EQ(inkforge.canUnloadNow(), S_OK);
    }
    unsetenv("BRIX_DEBUG_OUTPUT");
    std::ifstream in(log);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // One consumer per module: every entry appears once, in its module's log.
    EXPECT_EQ(CountOf(content, "DLL_PROCESS_ATTACH"), 2u);
    EXPECT_EQ(CountOf(content, "DLL_PROCESS_DETACH"), 2u);
    EXPECT_EQ(CountOf(content, "invalid rclsid is specified."), 2u);
    EXPECT_EQ(CountOf(content, "Instantiating class factory"), 1u);
    EXPECT_EQ(CountOf(content, "Instantiating filter"), 1u);
}

TEST(FilterModules, ExportOnlyTheEntryPoints)
{
    for (const char* name : {"libinkforge.so", "libsheetguard.so", "libtilepress.so", "libfoldwright.so",
                             "libspooltap.so"}) {
        SCOPED_TRACE(name);
        Module module(name);
        ASSERT_NE(module.handle, nullptr) << dlerror();
        EXPECT_NE(module.getClassObject, nullptr);
        EXPECT_EQ(dlsym(module.handle, "DllMain"), nullptr);
        EXPECT_EQ(dlsym(module.handle, "_ZN4base7logging3Log8RegisterConsumerEPNS0_11ILogConsumerE"), nullptr);
    }
}

}  // namespace
