#pragma once

#include "base/imaging/jbz/DitherScreen.h"
#include "base/imaging/jbz/jbz.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>

namespace base {
namespace imaging {

// One mono page as one JBIG1 image entity with a single stripe: every line of
// K bytes is screened to one bit per pixel and coded into the output stream.
// The header goes out at construction.
class LibJbz {
public:
    LibJbz(std::uint32_t imageType, std::uint32_t width, std::uint32_t height, std::ostream* outStream);
    virtual ~LibJbz();

    LibJbz(const LibJbz&) = delete;
    LibJbz& operator=(const LibJbz&) = delete;

    void SetLineData(std::size_t offset, const std::uint8_t* pData, std::size_t sizeData);
    void EncodeLine();
    // SetLineData of the line at offset 0, zeros after it up to the stride,
    // and EncodeLine in one: the line is screened straight from pLine.
    void EncodeLine(const std::uint8_t* pLine, std::size_t sizeData);
    // Writes the line screened: count pixels as bits at pBits, pixel i
    // black where its K reaches thresholds[i % DitherScreen::MatrixWidth].
    typedef void (*ScreenedLineWriter)(std::uint8_t* pBits, std::size_t count, const std::uint8_t* thresholds,
                                       void* user);
    // Codes the next line as `write` screens it straight into the encoder's
    // bit line (count: the stride), with the screen's thresholds of the line.
    void EncodeScreenedLine(ScreenedLineWriter write, void* user);
    void Finish();
    std::int64_t GetResultSize() const;

    std::uint32_t GetImageType() const { return m_resultImageType; }
    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    std::size_t GetStride() const { return m_stride; }

    // jbz output handler: puts the byte into the page's stream.
    static int JbzOutputCallback(jbz::jbzContext* context, unsigned char byte, void* user);

private:
    void CheckLineData(std::size_t offset, const std::uint8_t* pData, std::size_t sizeData) const;
    struct Output {
        std::ostream* stream;
        std::int64_t bytesWritten;
    };

    void StartEncoder();
    void Check(int result, const char* failureText);

    std::uint32_t m_width;
    std::uint32_t m_height;
    std::size_t m_stride;
    Output m_output;
    std::unique_ptr<jbz::jbzContext> m_pContext;
    std::unique_ptr<std::uint8_t[]> m_pLine;
    std::uint32_t m_lines;
    std::int64_t m_size;
    std::uint32_t m_resultImageType;
    DitherScreen m_screen;
};

}  // namespace imaging
}  // namespace base
