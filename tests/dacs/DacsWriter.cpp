/*
 * Builds DACS images in memory for tests and can write them to a temporary file. WriteDacs lays
 * out a 32-byte header, a directory with 28 bytes for each block, and then the blocks. It also
 * returns where the blocks and the directory's offset fields landed, so a test can patch a field
 * with PutBigEndian32. DlutBytes, TrappingBytes and EEBytes make payloads that fit into a block's
 * parameters. Numbers go out high byte first.
 */
#include "DacsWriter.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace dacstest {
namespace {

void AppendBigEndian32(Bytes& bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Text longer than size is cut and gets no terminator; shorter text is filled up with zero bytes.
void AppendText(Bytes& bytes, const std::string& text, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) bytes.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
}

bool CarriesParameters(const std::string& name)
{
    return name.rfind("P_DLUT", 0) == 0 || name.rfind("P_TRP", 0) == 0 || name.rfind("P_EE", 0) == 0;
}

Bytes BlockBytes(const BlockSpec& block)
{
    Bytes bytes;
    AppendText(bytes, block.name, 24);
    // Any other block is just its 24-byte name, even when the spec holds parameters or index
    // numbers.
    if (!CarriesParameters(block.name)) return bytes;
    AppendBigEndian32(bytes, 0);
    AppendBigEndian32(bytes, static_cast<std::uint32_t>(block.parameters.size()));
    // Offsets count from the start of the block. The name and two words take 32 bytes, so two
    // parameters and three index numbers put the data at 32 + 8 + 4 + 6 = 50.
    std::size_t dataStart = 32 + 4 * block.parameters.size() + 4 + 2 * block.index.size();
    std::size_t offset = dataStart;
    for (const Bytes& parameter : block.parameters) {
        AppendBigEndian32(bytes, static_cast<std::uint32_t>(offset));
        offset += parameter.size();
    }
    AppendBigEndian32(bytes, static_cast<std::uint32_t>(block.index.size()));
    for (std::uint16_t number : block.index) {
        bytes.push_back(static_cast<std::uint8_t>(number >> 8));
        bytes.push_back(static_cast<std::uint8_t>(number));
    }
    for (const Bytes& parameter : block.parameters) bytes.insert(bytes.end(), parameter.begin(), parameter.end());
    return bytes;
}

}  // namespace

DacsImage WriteDacs(const std::vector<BlockSpec>& blocks, const std::string& headerText)
{
    DacsImage image;
    Bytes& bytes = image.bytes;
    AppendText(bytes, "HOST_DRV", 8);
    AppendText(bytes, headerText, 16);
    AppendBigEndian32(bytes, 0x01020304);
    AppendBigEndian32(bytes, static_cast<std::uint32_t>(blocks.size()));
    std::size_t offset = 32 + 28 * blocks.size();
    std::vector<Bytes> blockBytes;
    for (const BlockSpec& block : blocks) {
        blockBytes.push_back(BlockBytes(block));
        AppendText(bytes, block.directoryName.empty() ? block.name : block.directoryName, 24);
        // Taken between the name and the offset, so it points at the offset field itself.
        image.directoryOffsets.push_back(static_cast<std::uint32_t>(bytes.size()));
        image.blockOffsets.push_back(static_cast<std::uint32_t>(offset));
        AppendBigEndian32(bytes, static_cast<std::uint32_t>(offset));
        offset += blockBytes.back().size();
    }
    for (const Bytes& block : blockBytes) bytes.insert(bytes.end(), block.begin(), block.end());
    return image;
}

Bytes DlutBytes(const std::string& name, const GridFormula& entry)
{
    Bytes bytes;
    AppendText(bytes, name, 4);
    // Red runs fastest: entry(r, g, b) lies at 4 + 4 * (289 * b + 17 * g + r).
    for (unsigned b = 0; b < 17; ++b)
        for (unsigned g = 0; g < 17; ++g)
            for (unsigned r = 0; r < 17; ++r) AppendBigEndian32(bytes, entry(r, g, b));
    return bytes;
}

Bytes TrappingBytes(const std::string& name, std::uint8_t seed)
{
    Bytes bytes;
    AppendText(bytes, name, 4);
    for (unsigned i = 4; i < 28; ++i) bytes.push_back(static_cast<std::uint8_t>(seed + i * 11));
    return bytes;
}

Bytes EEBytes(const std::string& name, std::uint8_t seed)
{
    Bytes bytes;
    AppendText(bytes, name, 4);
    // 13 * 256 is a multiple of 256, so without the shifted term the pattern would repeat every
    // 256 bytes.
    for (unsigned i = 4; i < 1068; ++i) bytes.push_back(static_cast<std::uint8_t>(seed + i * 13 + (i >> 8)));
    return bytes;
}

void PutBigEndian32(Bytes& bytes, std::size_t offset, std::uint32_t value)
{
    // at() throws when the value would run past the end; the vector never grows.
    for (int i = 0; i < 4; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::string WriteTempFile(const Bytes& bytes, const std::string& leaf)
{
    const char* folder = std::getenv("TMPDIR");
    std::string path = std::string(folder ? folder : "/tmp") + "/" + leaf + "_" + std::to_string(getpid()) + ".dacs";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

}  // namespace dacstest
