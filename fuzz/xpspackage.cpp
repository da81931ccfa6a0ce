// Fuzzes the host's XPS package reader; a package that reads is also written
// back and read again.
#include "host/package/PackageReader.h"
#include "host/package/PackageWriter.h"

#include <cstddef>
#include <cstdint>

namespace {

// Asks the part for one interface after another and takes the first it answers to, so the order
// decides for a part with several. One that answers to none is Unknown.
host::package::SentKind KindOf(IUnknown* part)
{
    using host::package::SentKind;
    CComPtr<IUnknown> probe;
    if (SUCCEEDED(part->QueryInterface(IID_IFixedPage, reinterpret_cast<void**>(&probe)))) return SentKind::Page;
    // Empties the pointer before its address is taken again: CComPtr expects to be null there, and
    // a reference still held would leak.
    probe.Release();
    if (SUCCEEDED(part->QueryInterface(IID_IFixedDocument, reinterpret_cast<void**>(&probe)))) return SentKind::Document;
    probe.Release();
    if (SUCCEEDED(part->QueryInterface(IID_IFixedDocumentSequence, reinterpret_cast<void**>(&probe))))
        return SentKind::Sequence;
    probe.Release();
    if (SUCCEEDED(part->QueryInterface(IID_IXpsDocument, reinterpret_cast<void**>(&probe)))) return SentKind::XpsDocument;
    return SentKind::Unknown;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    host::package::ReadOptions options;
    // Limits of 1 MiB for a part, 4 MiB in total and 1000 entries keep a small compressed input
    // from costing much time or memory.
    options.limits.maxPartBytes = 1 << 20;
    options.limits.maxTotalBytes = 4 << 20;
    options.limits.maxEntries = 1000;
    auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
    // A PackageError ends the run quietly at any stage, the second read included; other exceptions
    // get out as findings.
    try {
        host::package::Package package = host::package::ReadPackage(bytes, "fuzz.xps", options);
        std::vector<host::package::SentPart> sent;
        for (const CComPtr<IUnknown>& part : package.parts) sent.push_back({KindOf(part), part});
        auto written = std::make_shared<const std::string>(host::package::WritePackage(sent, "fuzz-out.xps"));
        options.refuseBlankPageNames = false;
        host::package::ReadPackage(written, "fuzz-out.xps", options);
    } catch (const host::package::PackageError&) {
    }
    return 0;
}
