#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace jakotest {

// A CMYK page, four bytes per pixel.
struct CmykPage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;

    uint8_t* Row(uint32_t y) { return pixels.data() + size_t(y) * width * 4; }
    const uint8_t* Row(uint32_t y) const { return pixels.data() + size_t(y) * width * 4; }
};

// The five code streams of a page.
struct CodeStreams {
    std::string streams[5];
    uint64_t Total() const;
};

CmykPage MakeTextOnWhite(uint32_t width, uint32_t height, uint32_t seed);
CmykPage MakePhoto(uint32_t width, uint32_t height, uint32_t seed);
CmykPage MakeNoise(uint32_t width, uint32_t height, uint32_t seed);

// Writes a one-page PDF of text, rules and colour areas and renders it with
// mutool at the resolution given; false when mutool is not available.
bool RenderPdfPage(const std::string& folder, int dpi, CmykPage& page);

// Runs a program with an argument vector (no shell), its output dropped;
// its exit status, -1 when it could not run or did not exit.
int RunProgram(const std::vector<std::string>& arguments);

// Rows [firstRow, firstRow + rows) of page pageNumber (from 1) of a corpus
// file, rendered by mutool at dpi from a copy in folder.
bool RenderCorpusBand(const std::string& name, int pageNumber, int dpi, uint32_t firstRow, uint32_t rows,
                      const std::string& folder, CmykPage& band);

// Alla5ch colour encoding of the page (the compression stage's encoding).
CodeStreams EncodePage(const CmykPage& page);
// Decodes five colour code streams as the printer does (the page encoder's
// parameters); each stream is read from its start, up to its EOI.
bool DecodePage(const CodeStreams& code, uint32_t width, uint32_t height, CmykPage& page);

// Largest distance by which a byte of the result leaves the range of its
// component in the input's 3 x 3 block (0 when every byte stays inside).
int BlockRangeExcess(const CmykPage& input, const CmykPage& output);

// A folder of its own under the system's temporary folder.
std::string MakeTemporaryFolder();

}  // namespace jakotest
