/*
 * Writes page images as PNG or PDF through MuPDF to a file descriptor that stays the caller's.
 * Renderer owns the MuPDF context and PdfWriter borrows it, so the Renderer has to outlive its
 * writers. A PDF takes one AddPage for each page and then Close; the destructor only releases.
 * MuPDF reports errors by longjmp, so the methods note a failure in fz_catch and throw the C++
 * exception after the block has ended.
 */
#include "host/brixview/PageOutput.h"

extern "C" {
#include <mupdf/fitz.h>
}

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace brixview {

namespace {

// The state behind an fz_output. It comes from fz_malloc, because DropDescriptor returns it with
// fz_free.
struct Descriptor {
    int fd;
};

// write may take only part of the data, so the loop goes on with the rest: of 65536 bytes with
// 40000 taken, 25536 remain. An interrupted call is repeated. A result of 0 counts as an error, as
// the loop might otherwise never end.
void WriteToDescriptor(fz_context* ctx, void* state, const void* data, size_t n)
{
    const int fd = static_cast<Descriptor*>(state)->fd;
    const char* bytes = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t written = write(fd, bytes, n);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) fz_throw(ctx, FZ_ERROR_GENERIC, "%s", written < 0 ? std::strerror(errno) : "nothing written");
        bytes += written;
        n -= size_t(written);
    }
}

// The PDF writer goes back to fill in its cross-reference offsets.
void SeekDescriptor(fz_context* ctx, void* state, int64_t offset, int whence)
{
    if (lseek(static_cast<Descriptor*>(state)->fd, off_t(offset), whence) < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "%s", std::strerror(errno));
}

int64_t TellDescriptor(fz_context* ctx, void* state)
{
    // Moving by 0 from the current position returns the offset without changing it.
    const off_t offset = lseek(static_cast<Descriptor*>(state)->fd, 0, SEEK_CUR);
    if (offset < 0) fz_throw(ctx, FZ_ERROR_GENERIC, "%s", std::strerror(errno));
    return int64_t(offset);
}

// Frees the state alone and leaves the descriptor open.
void DropDescriptor(fz_context* ctx, void* state)
{
    fz_free(ctx, state);
}

// An output over the descriptor, which stays open.
fz_output* NewOutput(fz_context* ctx, int fd)
{
    Descriptor* state = static_cast<Descriptor*>(fz_malloc(ctx, sizeof(Descriptor)));
    state->fd = fd;
    fz_output* out = nullptr;
    fz_try(ctx) out = fz_new_output(ctx, 1 << 16, state, WriteToDescriptor, nullptr, DropDescriptor);
    fz_catch(ctx)
    {
        fz_free(ctx, state);
        fz_rethrow(ctx);
    }
    // fz_new_output has no parameters for these two, so they are set on the finished output.
    out->seek = SeekDescriptor;
    out->tell = TellDescriptor;
    return out;
}

// The page's pixels as a MuPDF pixmap, shared with the page.
fz_pixmap* NewPixmap(fz_context* ctx, const PageImage& page)
{
    fz_colorspace* space = page.components == 3 ? fz_device_rgb(ctx) : fz_device_gray(ctx);
    // The pixmap has no alpha and does not own its samples, so the page has to outlive it. Rows
    // follow each other without padding.
    return fz_new_pixmap_with_data(ctx, space, int(page.width), int(page.height), nullptr, 0,
                                   int(page.width) * page.components, const_cast<unsigned char*>(page.pixels.data()));
}

void CheckPixmapSize(const PageImage& page)
{
    // MuPDF counts in int. Dividing by 3 keeps the row length of an RGB page in range, so the
    // widest page is 715827882 pixels. Callers check before fz_try, because a C++ exception must
    // not leave that block.
    if (page.width > 0x7FFFFFFFu / 3 || page.height > 0x7FFFFFFFu)
        throw std::runtime_error("the page is too large for MuPDF");
}

[[noreturn]] void ThrowCaught(fz_context* ctx, const char* what)
{
    throw std::runtime_error(std::string(what) + ": " + fz_caught_message(ctx));
}

}  // namespace

Renderer::Renderer() : m_pContext(fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT))
{
    if (!m_pContext) throw std::runtime_error("MuPDF cannot start (out of memory)");
    // Failures are reported with the page they concern, not by MuPDF itself.
    fz_set_error_callback(m_pContext, nullptr, nullptr);
    fz_set_warning_callback(m_pContext, nullptr, nullptr);
}

Renderer::~Renderer()
{
    fz_drop_context(m_pContext);
}

void Renderer::WritePng(const PageImage& page, int fd)
{
    CheckPixmapSize(page);
    fz_context* ctx = m_pContext;
    fz_output* out = nullptr;
    fz_pixmap* pixmap = nullptr;
    bool failed = false;
    // fz_var keeps the pointers out of registers, so that after a longjmp the cleanup sees the
    // values assigned in the try block.
    fz_var(out);
    fz_var(pixmap);
    fz_try(ctx)
    {
        out = NewOutput(ctx, fd);
        pixmap = NewPixmap(ctx, page);
        fz_write_pixmap_as_png(ctx, out, pixmap);
        // Closing flushes the buffered bytes and can fail, so it belongs in the try block;
        // dropping the output would not report lost data.
        fz_close_output(ctx, out);
    }
    fz_always(ctx)
    {
        fz_drop_pixmap(ctx, pixmap);
        fz_drop_output(ctx, out);
    }
    fz_catch(ctx) failed = true;
    if (failed) ThrowCaught(ctx, "the PNG file cannot be written");
}

PdfWriter::PdfWriter(Renderer& renderer, int fd) : m_pContext(renderer.Context()), m_fd(fd)
{
    fz_context* ctx = m_pContext;
    bool failed = false;
    fz_try(ctx)
    {
        // The results go straight into members, which keep their values over a longjmp without
        // fz_var.
        m_pOutput = NewOutput(ctx, m_fd);
        m_pWriter = fz_new_pdf_writer_with_output(ctx, m_pOutput, "compress");
    }
    fz_catch(ctx) failed = true;
    if (failed) {
        fz_drop_output(ctx, m_pOutput);
        m_pOutput = nullptr;
        ThrowCaught(ctx, "the PDF file cannot be started");
    }
}

PdfWriter::~PdfWriter()
{
    // The writer owns its output once it is made; without one the output is ours.
    if (m_pWriter) fz_drop_document_writer(m_pContext, m_pWriter);
    else fz_drop_output(m_pContext, m_pOutput);
}

void PdfWriter::AddPage(const PageImage& page, float widthPoints, float heightPoints)
{
    CheckPixmapSize(page);
    fz_context* ctx = m_pContext;
    fz_pixmap* pixmap = nullptr;
    fz_image* image = nullptr;
    bool failed = false;
    fz_var(pixmap);
    fz_var(image);
    fz_try(ctx)
    {
        pixmap = NewPixmap(ctx, page);
        image = fz_new_image_from_pixmap(ctx, pixmap, nullptr);
        // The device belongs to the writer and ends with fz_end_page, so it is not dropped here.
        fz_device* device = fz_begin_page(ctx, m_pWriter, fz_make_rect(0, 0, widthPoints, heightPoints));
        // MuPDF draws an image into the unit square, and the matrix stretches that to the page.
        // The pixel count sets only the resolution: 4960 pixels over 595.2 points are 600 dpi.
        fz_fill_image(ctx, device, image, fz_scale(widthPoints, heightPoints), 1, fz_default_color_params);
        fz_end_page(ctx, m_pWriter);
    }
    fz_always(ctx)
    {
        fz_drop_image(ctx, image);
        fz_drop_pixmap(ctx, pixmap);
    }
    fz_catch(ctx) failed = true;
    if (failed) ThrowCaught(ctx, "the PDF page cannot be written");
    // Reached only when the page was written, so failed pages are not counted.
    ++m_pages;
}

// Completes the file, so it has to follow the last AddPage. Errors in the final writes show up
// here and not in the destructor.
void PdfWriter::Close()
{
    fz_context* ctx = m_pContext;
    bool failed = false;
    fz_try(ctx) fz_close_document_writer(ctx, m_pWriter);
    fz_catch(ctx) failed = true;
    if (failed) ThrowCaught(ctx, "the PDF file cannot be finished");
}

}  // namespace brixview
