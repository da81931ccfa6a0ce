// One MuPDF context, with the document handlers registered, for one user at a
// time. MuPDF reports errors by longjmp, so code between fz_try and fz_catch
// keeps its state in locals that do not change there or in volatile ones.
// A context made shareable carries the locks MuPDF needs to hand clones of it
// to other threads (fz_clone_context), which then share its store.
#pragma once

#include <windows.h>

#include <mupdf/fitz.h>

#include <memory>
#include <mutex>
#include <string>

namespace platform {

class MuPdfContext {
public:
    explicit MuPdfContext(bool shareable = false)
    {
        if (shareable) {
            m_locks.reset(new (std::nothrow) Locks);
            if (!m_locks) return;
        }
        m_pContext = fz_new_context(nullptr, m_locks ? &m_locks->context : nullptr, FZ_STORE_DEFAULT);
        if (!m_pContext) return;
        // What MuPDF and the codecs under it report goes to the log, never
        // to stderr, where it would stand before the job's own message.
        fz_set_error_callback(m_pContext, &MuPdfContext::LogError, nullptr);
        fz_set_warning_callback(m_pContext, &MuPdfContext::LogWarning, nullptr);
        fz_try(m_pContext) fz_register_document_handlers(m_pContext);
        fz_catch(m_pContext)
        {
            fz_drop_context(m_pContext);
            m_pContext = nullptr;
        }
    }
    ~MuPdfContext()
    {
        if (m_pContext) fz_drop_context(m_pContext);
    }
    MuPdfContext(const MuPdfContext&) = delete;
    MuPdfContext& operator=(const MuPdfContext&) = delete;
    fz_context* Get() const { return m_pContext; }

    // The log entries of MuPDF's reports ("mupdf error: ...").
    static void LogError(void*, const char* message) { Log("error", message); }
    static void LogWarning(void*, const char* message) { Log("warning", message); }

private:
    static void Log(const char* kind, const char* message)
    {
        OutputDebugStringA(("mupdf " + std::string(kind) + ": " + (message ? message : "") + "\n").c_str());
    }

    struct Locks {
        std::mutex mutexes[FZ_LOCK_MAX];
        fz_locks_context context{this, &Lock, &Unlock};
        static void Lock(void* user, int lock) { static_cast<Locks*>(user)->mutexes[lock].lock(); }
        static void Unlock(void* user, int lock) { static_cast<Locks*>(user)->mutexes[lock].unlock(); }
    };

    std::unique_ptr<Locks> m_locks;  // outlives the context and every clone of it
    fz_context* m_pContext = nullptr;
};

}  // namespace platform
