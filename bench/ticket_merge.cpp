// Ticket merges of 10 to 10,000 features: the node-by-node merge alone, and
// the document-scope update the ticket manager runs for a document with its
// own ticket (the PrintTicket API's merge and validation, the part's ticket,
// the parent's result and the driver's default ticket merged back in). The
// fitted complexity is printed after each family.

#include "base/xml/XmlMarger.h"
#include "base/xml/XmlUtility.h"
#include "base/xps/printschema/DefaultPrintTicket.h"
#include "base/xps/printschema/PrintTicketManager.h"
#include "base/xps/printschema/PrintTicketStructureComparator.h"
#include "host/parts/Parts.h"

#include <atlbase.h>
#include <benchmark/benchmark.h>
#include <filterpipeline.h>
#include <winspool.h>

#include <string>

namespace {

using base::xps::printschema::PrintTicketManager;

std::string Ticket(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<psf:PrintTicket "
           "xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\" "
           "xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:ns0000=\"http://schemas.brixdriver.local/2010/printing/printschemakeywords\" version=\"1\">" +
           body + "</psf:PrintTicket>";
}

// count features with one option and one integer property each, named from first on.
std::string Features(int first, int count)
{
    std::string body;
    for (int i = first; i < first + count; ++i)
        body += "<psf:Feature name=\"ns0000:PageSetting" + std::to_string(i) + "\"><psf:Option name=\"ns0000:On\">"
                "<psf:Property name=\"ns0000:Level\"><psf:Value xsi:type=\"xsd:integer\">" + std::to_string(i) +
                "</psf:Value></psf:Property></psf:Option></psf:Feature>";
    return body;
}

CComPtr<IXMLDOMDocument2> Load(const std::string& text)
{
    CComPtr<IXMLDOMDocument2> document;
    base::xml::XmlUtility::LoadXml(std::wstring(text.begin(), text.end()).c_str(), &document);
    return document;
}

struct ComApartment {
    ComApartment() { CoInitializeEx(nullptr, COINIT_MULTITHREADED); }
    ~ComApartment() { CoUninitialize(); }
};

// Half of the source's features are new to the receiver, half match.
void BM_NodeMerge(benchmark::State& state)
{
    ComApartment com;
    int n = int(state.range(0));
    std::string receiverText = Ticket(Features(0, n));
    CComPtr<IXMLDOMDocument2> source = Load(Ticket(Features(n / 2, n)));
    for (auto _ : state) {
        state.PauseTiming();
        CComPtr<IXMLDOMDocument2> receiver = Load(receiverText);
        state.ResumeTiming();
        base::xps::printschema::PrintTicketStructureComparator comparator;
        base::xml::XmlMarger(comparator).Merge(source, receiver);
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_NodeMerge)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMillisecond)->Complexity();

class DefaultPrinter {
public:
    DefaultPrinter()
    {
        std::wstring folder = std::wstring(BRIX_SOURCE_DIR_W) + L"/driver/default";
        platform::PrinterDriverRecord record;
        record.printerName = L"Bench Printer";
        record.driverName = L"Brix";
        record.driverPath = folder + L"/libinkforge.so";
        record.dataFile = folder + L"/capabilities.xml";
        record.dependentFiles = {folder + L"/brix.ini"};
        m_printer = platform::RegisterPrinter(record);
    }
    ~DefaultPrinter() { platform::UnregisterPrinter(m_printer); }

private:
    HANDLE m_printer;
};

// A document ticket of n features onto a job ticket of the user's settings.
void BM_DocumentTicketUpdate(benchmark::State& state)
{
    ComApartment com;
    DefaultPrinter printer;
    int n = int(state.range(0));
    CComPtr<IXMLDOMDocument2> defaultTicket;
    defaultTicket.Attach(base::xps::printschema::LoadBuiltInPrintTicket());
    CComPtr<IXMLDOMDocument2> delta = Load(Ticket(Features(0, n)));
    PrintTicketManager manager;
    CComPtr<IPrintReadStream> user;
    host::parts::CreateMemoryReadStream(std::make_shared<const std::string>(Ticket(Features(n / 2, n))), &user);
    CComBSTR name(L"Bench Printer");
    if (FAILED(manager.Initialize(user, name, nullptr))) {
        state.SkipWithError("no ticket provider");
        return;
    }
    for (auto _ : state) {
        if (FAILED(manager.MergeAndValidate(1, delta, defaultTicket))) state.SkipWithError("merge failed");
    }
    state.SetComplexityN(n);
}
BENCHMARK(BM_DocumentTicketUpdate)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
