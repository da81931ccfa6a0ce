// One MuPDF context, with the document handlers registered, for one user at a
// time. MuPDF reports errors by longjmp, so code between fz_try and fz_catch
// keeps its state in locals that do not change there or in volatile ones.
// A context made shareable carries the locks MuPDF needs to hand clones of it
// to other threads (fz_clone_context), which then share its store.
#pragma once

#include <mupdf/fitz.h>

#include <memory>
#include <mutex>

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

private:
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
