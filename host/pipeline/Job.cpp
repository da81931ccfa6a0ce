/*
 * Runs one print job by loading the filters, joining them with channels and giving each filter its
 * own thread. Run prepares the property bag, calls Connect, starts the shutdown thread and then
 * the stage threads, and joins the stages before it ends the shutdown thread. Failures and
 * cancellation meet in shared state under m_mutex, where the first one decides the outcome and
 * wakes the shutdown thread. That thread calls ShutdownOperation on the filters and, after a
 * failure, aborts the channels. The lists of stages and channels are read without the lock, so
 * they must not change while these threads run.
 */
#include "host/pipeline/Job.h"

#include "base/exception/HresultError.h"
#include "host/package/PartName.h"
#include "host/parts/ComObject.h"
#include "host/pipeline/PropertyBag.h"

#include <atlbase.h>
#include <winspool.h>
#include <xpsrassvc.h>

#include <csignal>
#include <cstring>
#include <thread>

namespace host {
namespace pipeline {

namespace {

// Gives a filter its two ends of the pipeline. Either end may be missing or lack the wanted
// interface; its pointer then stays null and the request for it fails.
class Communicator : public parts::ComObject<IInterFilterCommunicator> {
public:
    Communicator(IUnknown* reader, REFIID readerId, IUnknown* writer, REFIID writerId)
    {
        if (reader) reader->QueryInterface(readerId, reinterpret_cast<void**>(&m_reader));
        if (writer) writer->QueryInterface(writerId, reinterpret_cast<void**>(&m_writer));
    }
    HRESULT STDMETHODCALLTYPE RequestReader(void** reader) override { return HandOut(m_reader, reader); }
    HRESULT STDMETHODCALLTYPE RequestWriter(void** writer) override { return HandOut(m_writer, writer); }

protected:
    void* Lookup(REFIID riid) override
    {
        return riid == IID_IInterFilterCommunicator ? static_cast<IInterFilterCommunicator*>(this) : nullptr;
    }

private:
    // The void pointer is usable as the requested interface because the constructor stored the
    // result of QueryInterface for exactly that interface, although the members are typed
    // IUnknown. The caller receives a reference of its own.
    static HRESULT HandOut(IUnknown* object, void** out)
    {
        if (!out) return E_POINTER;
        *out = object;
        if (!object) return E_NOINTERFACE;
        object->AddRef();
        return S_OK;
    }

    CComPtr<IUnknown> m_reader;
    CComPtr<IUnknown> m_writer;
};

class ManagerControl : public parts::ComObject<IPrintPipelineManagerControl> {
public:
    ManagerControl(Job* job, size_t filter, std::string name) : m_job(job), m_filter(filter), m_name(std::move(name))
    {
    }
    // Only records the failure and returns. The shutdown itself runs on another thread, so a
    // filter can call this from inside StartOperation. A reason that is not a failure code is
    // recorded as E_ABORT, which FailureMessage passes over when another filter gives a real
    // cause.
    HRESULT STDMETHODCALLTYPE RequestShutdown(HRESULT reason, IImgErrorInfo*) override
    {
        if (FAILED(reason))
            m_job->FailStage(m_filter, reason, m_name + " failed: " + HresultText(reason));
        else
            m_job->FailStage(m_filter, E_ABORT, m_name + " asked the pipeline to shut down without a failure code");
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE FilterFinished() override
    {
        m_job->FilterFinished(m_filter);
        return S_OK;
    }

protected:
    void* Lookup(REFIID riid) override
    {
        return riid == IID_IPrintPipelineManagerControl ? static_cast<IPrintPipelineManagerControl*>(this) : nullptr;
    }

private:
    Job* m_job;
    size_t m_filter;
    std::string m_name;
};

const IID& ReaderId(Form form)
{
    return form == Form::Bytes ? IID_IPrintReadStream : IID_IXpsDocumentProvider;
}

const IID& WriterId(Form form)
{
    return form == Form::Bytes ? IID_IPrintWriteStream : IID_IXpsDocumentConsumer;
}

// Takes over what the value owns: VariantClear frees the string or releases the object once the
// bag has been given it. The caller's variant still holds the old pointer and must be initialized
// again before reuse, not cleared.
void AddProperty(IPrintPipelinePropertyBag* bag, const wchar_t* name, VARIANT value)
{
    bag->AddProperty(name, &value);
    VariantClear(&value);
}

// A by-reference value, so the VariantClear in AddProperty leaves the handle alone.
VARIANT HandleValue(HANDLE handle)
{
    VARIANT value;
    VariantInit(&value);
    value.vt = kVtByRef;
    value.byref = handle;
    return value;
}

}  // namespace

// Kept behind a unique_ptr so that its address stays fixed: the thread's diagnostic pointer and
// the watched provider both point at the watch inside, and its mutex cannot be moved.
struct Job::Stage {
    FilterConfig config;
    CComPtr<IPrintPipelineFilter> filter;
    bool finished = false;
    FilterWatch watch;
};

Job::Job(JobSettings settings) : m_settings(std::move(settings)) {}

// Defined here because destroying m_stages needs the complete Stage. Members go in reverse order
// of declaration, so after an early return from Run the filters are released before their modules
// are unloaded.
Job::~Job() = default;

std::string Job::FilterName(size_t index) const
{
    const FilterConfig& config = m_stages[index]->config;
    return "filter \"" + config.name + "\" (" + config.module + ")";
}

bool Job::LoadFilters(std::string* error)
{
    for (const FilterConfig& config : m_settings.filters) {
        std::string path = m_settings.moduleFolder + "/" + config.module, reason, step;
        std::unique_ptr<FilterModule> module = FilterModule::Load(path, &reason);
        // FilterName cannot be used yet, since it reads m_stages and this filter is added only
        // after it has been created.
        std::string name = "filter \"" + config.name + "\" (" + config.module + ")";
        if (!module) {
            *error = name + " cannot be loaded from " + path + ": " + reason;
            return false;
        }
        auto stage = std::make_unique<Stage>();
        stage->config = config;
        HRESULT hr = module->CreateFilter(config.clsid, &stage->filter, &step);
        if (FAILED(hr)) {
            *error = name + " cannot be created (" + step + "): " + HresultText(hr);
            return false;
        }
        m_modules.push_back(std::move(module));
        m_stages.push_back(std::move(stage));
    }
    return true;
}

// Builds the channels so that m_channels[i] feeds filter i and m_channels[i + 1] takes its output;
// two filters give input, middle and output. There must be at least one filter, the stages must be
// loaded for FilterName, and inputPackage must be set when the first filter takes parts.
void Job::Connect()
{
    FailureSink failures = [this](const std::string& who, HRESULT hr, const std::string& detail) {
        Fail(who, hr, detail);
    };
    const std::vector<FilterConfig>& filters = m_settings.filters;
    m_channels.push_back(filters.front().input == Form::Bytes ? CreateInputBytes(m_settings.input)
                                                              : CreateInputParts(*m_settings.inputPackage));
    for (size_t i = 1; i < filters.size(); ++i) {
        Form out = filters[i - 1].output, in = filters[i].input;
        // Equal forms share a plain pipe or queue. Where they differ, a converter wraps a byte
        // pipe, and its label names the neighbour on the byte side, so a conversion failure says
        // which package it was.
        if (out == in)
            m_channels.push_back(in == Form::Bytes ? CreateBytePipe() : CreatePartQueue());
        else if (out == Form::Parts)
            m_channels.push_back(CreatePartsToBytes(CreateBytePipe(), "the package written for " + FilterName(i), failures,
                                                    package::Deflate::Never));
        else
            m_channels.push_back(CreateBytesToParts(CreateBytePipe(), "the package read from " + FilterName(i - 1), failures));
    }
    std::shared_ptr<Channel> file = CreateOutputFile(m_settings.outputFd, failures, &m_bytesWritten);
    m_channels.push_back(filters.back().output == Form::Bytes ? file
                                                              : CreatePartsToBytes(file, "the output package", failures));
}

void Job::RunStage(size_t index)
{
    Stage& stage = *m_stages[index];
    FilterWatch::Attach(&stage.watch);
    CComPtr<IUnknown> reader = m_channels[index]->Reader();
    // The wrapper takes its own reference to the provider before Attach releases the old one and
    // adopts the wrapper. Byte readers are not wrapped, so a filter that takes bytes has no last
    // part to report.
    if (stage.config.input == Form::Parts)
        reader.Attach(WatchProvider(reader, &stage.watch, ProgressFor(index), PageAheadFor(index)));
    CComPtr<IInterFilterCommunicator> communicator;
    communicator.Attach(parts::NewObject<Communicator>(reader, ReaderId(stage.config.input),
                                                       m_channels[index + 1]->Writer(), WriterId(stage.config.output)));
    CComPtr<IPrintPipelineManagerControl> control;
    control.Attach(parts::NewObject<ManagerControl>(this, index, FilterName(index)));
    HRESULT hr = stage.filter->InitializeFilter(communicator, m_bag, control);
    const char* step = "InitializeFilter";
    if (SUCCEEDED(hr)) {
        step = "StartOperation";
        hr = stage.filter->StartOperation();
    }
    // A filter that asked for shutdown and then also returns a failure is recorded twice; Fail
    // keeps the message of the first report.
    if (FAILED(hr)) FailStage(index, hr, FilterName(index) + " failed in " + step + ": " + HresultText(hr));
    // Done even after a failure, so that the filter before this one does not stay blocked on a
    // full channel that nobody reads.
    m_channels[index]->ReaderDone();
    // Skipped after a failure, because closing the output normally would present cut-off data as
    // complete. The shutdown thread aborts the channel instead.
    if (SUCCEEDED(hr)) m_channels[index + 1]->WriterDone();
    FilterWatch::Attach(nullptr);
}

// The renderer is the last filter that takes parts.
bool Job::IsRenderer(size_t index) const
{
    if (m_stages[index]->config.input != Form::Parts) return false;
    for (size_t later = index + 1; later < m_stages.size(); ++later)
        if (m_stages[later]->config.input == Form::Parts) return false;
    return true;
}

// The renderer reports its pages.
ProgressLines* Job::ProgressFor(size_t index) const
{
    return IsRenderer(index) ? m_settings.progress : nullptr;
}

// Each page the renderer takes, the rasterization service learns which page
// follows it, when the renderer's channel holds that page already, or that
// none does.
std::function<void()> Job::PageAheadFor(size_t index) const
{
    if (!IsRenderer(index) || !m_rasterization) return nullptr;
    // Captures the channel itself, not the watched provider, so looking ahead takes no part and
    // counts no page. The rasterization pointer carries no reference and relies on the property
    // bag.
    return [channel = m_channels[index], rasterization = m_rasterization] {
        CComPtr<IFixedPage> next;
        next.Attach(channel->NextFixedPage());
        if (next)
            platform::NoteXpsPageAhead(rasterization, next);
        else if (channel->LastFixedPageTaken())
            platform::NoteXpsLastPage(rasterization);
    };
}

// Adds to the list first and then calls Fail after the lock is released, since Fail takes the same
// mutex, which is not recursive.
void Job::FailStage(size_t index, HRESULT hr, const std::string& detail)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stageFailures.push_back(Failure{index, hr, detail});
    }
    Fail(FilterName(index), hr, detail);
}

namespace {

// Results of a filter that stopped because the job was being shut down.
bool IsShutdownResult(HRESULT hr)
{
    return hr == E_ABORT || hr == HRESULT_FROM_WIN32(ERROR_CANCELLED) || hr == HRESULT_FROM_WIN32(ERROR_PRINT_CANCELLED);
}

}  // namespace

// The failure of the filter that failed first, not of a neighbour that saw it
// stop, told with that filter's first error entry and the part it was on.
std::string Job::FailureMessage() const
{
    // The stored message stands if a signal came first, no filter failed, or the first failure
    // reported was not a filter's, as when a converter failed. The caller holds m_mutex, so this
    // must not lock it.
    if (m_signal || m_stageFailures.empty() || m_message != m_stageFailures.front().detail) return m_message;
    const Failure* first = &m_stageFailures.front();
    for (const Failure& failure : m_stageFailures) {
        // If filter 1 reports E_ABORT and then filter 0 reports E_FAIL, filter 0 is named. When
        // all are shutdown results, the first report is kept.
        if (!IsShutdownResult(failure.hr)) {
            first = &failure;
            break;
        }
    }
    const Stage& stage = *m_stages[first->stage];
    std::string message = FilterName(first->stage) + " failed";
    std::string part = stage.watch.LastPart();
    if (!part.empty()) message += " on \"" + part + "\"";
    // The text an entry point logs for a bare result adds nothing to the result's own.
    std::string cause = stage.watch.FirstError();
    std::string result = HresultText(first->hr);
    if (!cause.empty() && result.find("(" + cause + ")") == std::string::npos) message += ": " + cause;
    return message + ": " + result;
}

void Job::Fail(const std::string&, HRESULT, const std::string& detail)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Later failures do not change the message, but they still request the shutdown, which is
    // harmless to repeat.
    if (!m_failed) {
        m_failed = true;
        m_message = detail;
    }
    m_shutdownRequested = true;
    m_changed.notify_all();
}

void Job::Cancel(int signal)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A signal that arrives after a failure leaves m_signal at 0, so the job is reported as failed
    // and not as cancelled.
    if (!m_failed) {
        m_failed = true;
        m_signal = signal;
        m_message = std::string("the job was cancelled (") + (signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "signal") + ")";
    }
    m_shutdownRequested = true;
    m_changed.notify_all();
}

void Job::FilterFinished(size_t filter)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (filter < m_stages.size()) m_stages[filter]->finished = true;
}

void Job::ShutdownLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_shutdownRequested || m_finished; });
    const bool failed = m_shutdownRequested;
    // Filters are called without the lock, because a filter may answer with RequestShutdown or
    // FilterFinished, and both take m_mutex.
    lock.unlock();
    // Every filter is shut down at the end of the job, as the pipeline does,
    // so that each removes what it made for the job; after a failure this
    // cancels the filters still at work.
    for (const std::unique_ptr<Stage>& stage : m_stages) stage->filter->ShutdownOperation();
    if (failed)
        for (const std::shared_ptr<Channel>& channel : m_channels) channel->Abort();
}

JobResult Job::Run()
{
    JobResult result;
    if (!LoadFilters(&result.message)) return result;

    platform::PrinterDriverRecord record;
    record.printerName = m_settings.printerName;
    record.driverName = L"Brix";
    // The last filter's module stands as the driver file, and the configuration file serves as
    // both data file and config file.
    record.driverPath = package::Widen(m_settings.moduleFolder + "/" + m_settings.filters.back().module);
    record.dataFile = package::Widen(m_settings.configPath);
    record.configFile = record.dataFile;
    for (const std::string& file : m_settings.dependentFiles) record.dependentFiles.push_back(package::Widen(file));
    HANDLE printer = platform::RegisterPrinter(record);
    platform::RegisterPrintJob(printer,
                               platform::PrintJobRecord{m_settings.jobId, m_settings.documentName, m_settings.userName});

    m_bag.Attach(CreatePropertyBag());
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(m_settings.printerName.c_str());
    AddProperty(m_bag, XPS_FP_PRINTER_NAME, value);
    AddProperty(m_bag, XPS_FP_PRINTER_HANDLE, HandleValue(printer));
    AddProperty(m_bag, XPS_FP_USER_TOKEN, HandleValue(reinterpret_cast<HANDLE>(uintptr_t(0x100))));
    // Initialized again without clearing, since AddProperty has already freed the string this
    // variant still points to.
    VariantInit(&value);
    value.vt = VT_UI4;
    value.ulVal = m_settings.jobId;
    AddProperty(m_bag, XPS_FP_JOB_ID, value);
    IPrintReadStreamFactory* ticket = nullptr;
    parts::CreateReadStreamFactory(m_settings.perUserTicket, &ticket);
    VariantInit(&value);
    value.vt = VT_UNKNOWN;
    value.punkVal = ticket;
    AddProperty(m_bag, XPS_FP_USER_PRINT_TICKET, value);
    // The rasterization service, as the pipeline service provides it.
    IXpsRasterizationFactory* rasterization = nullptr;
    // The service is optional: if it cannot be created, the job runs without the property and
    // PageAheadFor returns no callback.
    if (SUCCEEDED(platform::CreateXpsRasterizationFactory(&rasterization, m_settings.jobs))) {
        // A plain pointer without a reference. AddProperty releases the creating reference, so it
        // is valid only while the bag holds the service.
        m_rasterization = rasterization;
        VariantInit(&value);
        value.vt = VT_UNKNOWN;
        value.punkVal = rasterization;
        AddProperty(m_bag, L"MS_IXpsRasterizationFactory", value);
    }

    Connect();
    // Started before the stages, so a filter that fails at once already has a thread to shut the
    // others down.
    std::thread shutdown(&Job::ShutdownLoop, this);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < m_stages.size(); ++i) threads.emplace_back(&Job::RunStage, this, i);
    for (std::thread& thread : threads) thread.join();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set only after every stage thread has ended, so in a job without failure
        // ShutdownOperation comes after StartOperation has returned.
        m_finished = true;
        m_changed.notify_all();
    }
    shutdown.join();

    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Must come before the stages are cleared, since it reads their names and watches.
        if (m_failed) m_message = FailureMessage();
    }
    // The order matters: channels and filters go first, then the bag they could use, then the
    // printer whose handle the bag carried. Modules are unloaded last, because releasing a filter
    // runs code inside its module.
    m_channels.clear();
    m_stages.clear();
    m_rasterization = nullptr;
    m_bag.Release();
    platform::UnregisterPrinter(printer);
    m_modules.clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    result.succeeded = !m_failed;
    result.signal = m_signal;
    result.message = m_message;
    result.bytesWritten = m_bytesWritten;
    return result;
}

}  // namespace pipeline
}  // namespace host
