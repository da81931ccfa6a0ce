// One print job through the filter pipeline: the property bag, the filters
// created from their modules, each filter's StartOperation on its own thread,
// the channels between neighbours, and the shutdown of all filters from a
// separate thread when one fails or the job is cancelled.
#pragma once

#include "host/package/PackageReader.h"
#include "host/pipeline/Channels.h"
#include "host/pipeline/FilterModule.h"
#include "host/pipeline/FilterWatch.h"
#include "host/pipeline/PipelineConfig.h"

#include <atlbase.h>
#include <xpsrassvc.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace host {
namespace pipeline {

struct JobSettings {
    std::vector<FilterConfig> filters;
    std::string moduleFolder;
    std::string driverFolder;
    std::string configPath;                    // the driver's data file
    std::vector<std::string> dependentFiles;   // full paths
    std::wstring printerName = L"Brix Printer";
    DWORD jobId = 1;
    std::wstring documentName = L"XPS document";  // the spooler's job record
    std::wstring userName = L"user";
    ProgressLines* progress = nullptr;              // lines for the renderer's pages, if wanted
    parts::Bytes perUserTicket;
    parts::Bytes input;                        // the job's bytes
    const package::Package* inputPackage = nullptr;  // the same job, read into parts
    int outputFd = -1;
    unsigned int jobs = 0;                     // threads on a page; 0: one per processor
};

struct JobResult {
    bool succeeded = false;
    int signal = 0;       // the signal that cancelled the job, 0 if none
    std::string message;  // what failed, for the user
    uint64_t bytesWritten = 0;
};

class Job {
public:
    explicit Job(JobSettings settings);
    ~Job();
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    JobResult Run();
    // Cancels a running job (from a signal watcher): every filter is shut down.
    void Cancel(int signal);

    // Called by the pipeline objects: a failure of the host's own part, and
    // of a filter (its shutdown request or the failed result of a call).
    void Fail(const std::string& who, HRESULT hr, const std::string& detail);
    void FailStage(size_t index, HRESULT hr, const std::string& detail);
    void FilterFinished(size_t filter);

private:
    struct Stage;

    bool LoadFilters(std::string* error);
    void Connect();
    void RunStage(size_t index);
    void ShutdownLoop();
    void RequestShutdown();
    std::string FilterName(size_t index) const;
    std::string FailureMessage() const;
    bool IsRenderer(size_t index) const;
    ProgressLines* ProgressFor(size_t index) const;
    std::function<void()> PageAheadFor(size_t index) const;

    JobSettings m_settings;
    std::vector<std::unique_ptr<FilterModule>> m_modules;
    std::vector<std::unique_ptr<Stage>> m_stages;
    std::vector<std::shared_ptr<Channel>> m_channels;  // m_stages.size() + 1
    CComPtr<IPrintPipelinePropertyBag> m_bag;
    // The rasterization service the bag holds, for the page-ahead notes.
    IXpsRasterizationFactory* m_rasterization = nullptr;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_shutdownRequested = false;
    bool m_finished = false;
    bool m_failed = false;
    int m_signal = 0;
    std::string m_message;
    std::atomic<uint64_t> m_bytesWritten{0};
    struct Failure {
        size_t stage;
        HRESULT hr;
        std::string detail;
    };
    std::vector<Failure> m_stageFailures;  // in the order they were reported
};

}  // namespace pipeline
}  // namespace host
