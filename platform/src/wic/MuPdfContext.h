// One MuPDF context, with the document handlers registered, for one user at a
// time. MuPDF reports errors by longjmp, so code between fz_try and fz_catch
// keeps its state in locals that do not change there or in volatile ones.
#pragma once

#include <mupdf/fitz.h>

namespace platform {

class MuPdfContext {
public:
    MuPdfContext() : m_pContext(fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT))
    {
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
    fz_context* m_pContext;
};

}  // namespace platform
