// The PrintTicket provider over the driver package's capabilities description.
#pragma once

#include "PrintSchemaDocument.h"

#include <prntvpt.h>

#include <sys/types.h>

#include <ctime>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform {
namespace printschema {

// The driver's capabilities description in the driver package folder.
extern const char* const kCapabilitiesFileName;

// Checks a description beyond the framework: every PageMediaSize option with
// a fixed MediaSizeWidth carries a complete psk:PageImageableSize, and the
// first (default) option is one of these. False with a message otherwise.
bool CheckDescription(const Document& description, std::string& error);

class DefaultPrintTicketProvider : public IPrintTicketProvider {
public:
    HRESULT OpenProvider(PCWSTR printerName, DWORD maxVersion, HPTPROVIDER* provider) override;
    HRESULT CloseProvider(HPTPROVIDER provider) override;
    HRESULT MergeAndValidatePrintTicket(HPTPROVIDER provider, IStream* baseTicket, IStream* deltaTicket,
                                        EPrintTicketScope scope, IStream* resultTicket,
                                        BSTR* errorMessage) override;
    HRESULT GetPrintCapabilities(HPTPROVIDER provider, IStream* printTicket, IStream* capabilities,
                                 BSTR* errorMessage) override;

private:
    struct Session {
        std::thread::id thread;
        std::shared_ptr<const Document> capabilities;
    };

    // What tells one version of a file from another.
    struct FileIdentity {
        dev_t device;
        ino_t inode;
        off_t size;
        timespec modified;
        bool operator==(const FileIdentity& other) const;
    };
    struct LoadedDescription {
        HRESULT result;
        std::shared_ptr<const Document> description;
    };
    // One version of a file, parsed or being parsed by the first who asked.
    struct CachedDescription {
        FileIdentity identity;
        std::shared_future<LoadedDescription> loaded;
    };

    // The parsed description at path, parsed once per version of the file for
    // the whole process and shared by the sessions, which only read it. Those
    // who ask while it is parsed wait for that parse.
    HRESULT Description(const std::string& path, std::shared_ptr<const Document>& description);

    // The filters of a job ask for the capabilities of the same tickets: the
    // answers of the last kKeptAnswers requests are kept for the process, by
    // description and ticket text (an answer depends on nothing else), each
    // up to kKeptAnswerBytes of ticket and answer.
    struct CapabilitiesAnswer {
        std::shared_ptr<const Document> description;
        bool hasTicket;
        std::string ticket;
        std::string answer;
    };
    static constexpr size_t kKeptAnswers = 32;
    static constexpr size_t kKeptAnswerBytes = size_t(1) << 20;
    bool FindAnswer(const std::shared_ptr<const Document>& description, bool hasTicket, const std::string& ticket,
                    std::string& answer);
    void KeepAnswer(const std::shared_ptr<const Document>& description, bool hasTicket, std::string ticket,
                    const std::string& answer);

    // The session of a handle opened on this thread: E_HANDLE for an unknown
    // handle, E_INVALIDARG for one opened on another thread.
    HRESULT Find(HPTPROVIDER provider, std::shared_ptr<const Session>& session);

    std::mutex m_mutex;
    std::map<HPTPROVIDER, std::shared_ptr<const Session>> m_sessions;
    uintptr_t m_nextHandle = 0x7000;
    std::map<std::string, CachedDescription> m_descriptions;
    std::list<CapabilitiesAnswer> m_answers;  // most recently used first
};

}  // namespace printschema
}  // namespace platform
