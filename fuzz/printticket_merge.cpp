// Fuzzes PTMergeAndValidatePrintTicket: the input is a base ticket and a
// delta ticket separated by the first NUL byte (no NUL: no delta), merged at
// the scope that the input's length picks. A successful merge must write a
// ticket that parses again as a valid PrintTicket.
#include "platform/src/printticket/DocumentReader.h"

#include <atlbase.h>
#include <prntvpt.h>
#include <winspool.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// The device that tickets are merged against: two orientations, one page per sheet and 1 to 999
// copies. It covers an option, a scored property and a ranged parameter with little text.
const char kCapabilities[] =
    "<psf:PrintCapabilities version=\"1\""
    " xmlns:psf=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemaframework\""
    " xmlns:psk=\"http://schemas.microsoft.com/windows/2003/08/printing/printschemakeywords\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
    "<psf:Feature name=\"psk:PageOrientation\"><psf:Option name=\"psk:Portrait\"/>"
    "<psf:Option name=\"psk:Landscape\"/></psf:Feature>"
    "<psf:Feature name=\"psk:JobNUpAllDocumentsContiguously\"><psf:Option><psf:ScoredProperty"
    " name=\"psk:PagesPerSheet\"><psf:Value xsi:type=\"xsd:integer\">1</psf:Value></psf:ScoredProperty>"
    "</psf:Option></psf:Feature>"
    "<psf:ParameterDef name=\"psk:JobCopiesAllDocuments\"><psf:Property name=\"psk:DataType\">"
    "<psf:Value xsi:type=\"xsd:QName\">xsd:integer</psf:Value></psf:Property>"
    "<psf:Property name=\"psk:DefaultValue\"><psf:Value xsi:type=\"xsd:integer\">1</psf:Value></psf:Property>"
    "<psf:Property name=\"psk:MinValue\"><psf:Value xsi:type=\"xsd:integer\">1</psf:Value></psf:Property>"
    "<psf:Property name=\"psk:MaxValue\"><psf:Value xsi:type=\"xsd:integer\">999</psf:Value></psf:Property>"
    "</psf:ParameterDef></psf:PrintCapabilities>";

// Registers a printer whose data file lies in a fresh temporary folder next to the capabilities,
// then opens a provider on it. The driver.ini named in the record is never written. A failure to
// create the folder or open the provider aborts, since no input could be tested without them.
HPTPROVIDER OpenProvider()
{
    // mkdtemp replaces the X characters in place, so this has to be a writable array.
    char folder[] = "/tmp/fuzz_printticket_XXXXXX";
    if (!mkdtemp(folder)) abort();
    std::string path = std::string(folder) + "/capabilities.xml";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the provider is opened.
    std::ofstream(path) << kCapabilities;
    platform::PrinterDriverRecord record;
    record.printerName = L"Fuzz Printer";
    std::string data = std::string(folder) + "/driver.ini";
    record.dataFile.assign(data.begin(), data.end());
    platform::RegisterPrinter(record);
    HPTPROVIDER provider = nullptr;
    if (FAILED(PTOpenProvider(L"Fuzz Printer", 1, &provider))) abort();
    // The file goes first because rmdir removes only an empty folder. From here on nothing can
    // read the capabilities from disk.
    unlink(path.c_str());
    rmdir(folder);
    return provider;
}

// Copies the bytes into a memory stream that frees its block on the last release, and rewinds it
// so that a reader starts at the first byte. A size of 0 gives an empty stream, not a null one.
CComPtr<IStream> StreamOf(const uint8_t* data, size_t size)
{
    CComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    ULONG written = 0;
    if (size) stream->Write(data, ULONG(size), &written);
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Opened on the first input and reused by the later ones, which saves the file work of
    // OpenProvider on each run.
    static HPTPROVIDER provider = OpenProvider();
    const uint8_t* nul = static_cast<const uint8_t*>(memchr(data, 0, size));
    size_t baseSize = nul ? size_t(nul - data) : size;
    CComPtr<IStream> base = StreamOf(data, baseSize);
    // With 10 bytes and a NUL at index 4, the base gets 4 bytes and the delta 10 - 4 - 1 = 5. A
    // NUL at the very end gives an empty delta stream, while no NUL gives a null pointer.
    CComPtr<IStream> delta = nul ? StreamOf(nul + 1, size - baseSize - 1) : CComPtr<IStream>();
    CComPtr<IStream> result = StreamOf(nullptr, 0);
    CComBSTR message;
    // The remainders 0, 1 and 2 are the page, document and job scopes.
    auto scope = static_cast<EPrintTicketScope>(size % 3);
    HRESULT hr = PTMergeAndValidatePrintTicket(provider, base, delta, scope, result, &message);
    if (FAILED(hr)) return 0;
    // An error message together with a success code is a contradiction, so it counts as a finding.
    if (message.m_str) abort();
    STATSTG stat{};
    result->Stat(&stat, STATFLAG_NONAME);
    std::string text(size_t(stat.cbSize.QuadPart), '\0');
    LARGE_INTEGER zero{};
    // The merge has moved the stream's position, so it is set back before the ticket is read.
    result->Seek(zero, STREAM_SEEK_SET, nullptr);
    ULONG read = 0;
    if (!text.empty()) result->Read(&text[0], ULONG(text.size()), &read);
    platform::printschema::Document again;
    std::string error;
    if (!platform::printschema::DocumentReader::Parse(text, platform::printschema::ElementKind::PrintTicket, again,
                                                      error))
        abort();
    return 0;
}
