#pragma once

// Writes synthetic DACS parameter files for the tests.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dacstest {

typedef std::vector<std::uint8_t> Bytes;

struct BlockSpec {
    std::string name;           // written into 24 bytes, NUL-padded
    std::string directoryName;  // empty: the block's name
    std::vector<Bytes> parameters;
    std::vector<std::uint16_t> index;
};

struct DacsImage {
    Bytes bytes;
    std::vector<std::uint32_t> blockOffsets;
    std::vector<std::uint32_t> directoryOffsets;  // file offset of each entry's offset field
};

DacsImage WriteDacs(const std::vector<BlockSpec>& blocks, const std::string& headerText = "synthetic header");

typedef std::function<std::uint32_t(unsigned r, unsigned g, unsigned b)> GridFormula;
Bytes DlutBytes(const std::string& name, const GridFormula& entry);
// 28 and 1068 bytes: the name, then bytes that follow from the seed.
Bytes TrappingBytes(const std::string& name, std::uint8_t seed);
Bytes EEBytes(const std::string& name, std::uint8_t seed);

void PutBigEndian32(Bytes& bytes, std::size_t offset, std::uint32_t value);
std::string WriteTempFile(const Bytes& bytes, const std::string& leaf);

}  // namespace dacstest
