// Decoded pages written out with MuPDF: one PNG file per page, or one PDF
// with a page per page record at the paper's size.
#pragma once

#include "host/brixview/PageImage.h"

#include <memory>
#include <string>

struct fz_context;
struct fz_document_writer;
struct fz_output;

namespace brixview {

// One MuPDF context for the program. Throws std::runtime_error when MuPDF
// cannot start.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Writes the page as a PNG file to the descriptor (not owned).
    void WritePng(const PageImage& page, int fd);

    fz_context* Context() const { return m_pContext; }

private:
    fz_context* m_pContext;
};

// A PDF written page by page to a descriptor (not owned).
class PdfWriter {
public:
    PdfWriter(Renderer& renderer, int fd);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // A page of the given size in points, filled by the image.
    void AddPage(const PageImage& page, float widthPoints, float heightPoints);
    // Writes the document's end; the file is complete only after it.
    void Close();

    int Pages() const { return m_pages; }

private:
    fz_context* m_pContext;
    int m_fd;
    fz_output* m_pOutput = nullptr;
    fz_document_writer* m_pWriter = nullptr;
    int m_pages = 0;
};

}  // namespace brixview
