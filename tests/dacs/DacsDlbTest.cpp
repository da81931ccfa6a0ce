/*
 * Builds DACS files in memory with WriteDacs, reads them through DacsDlb and compares the result
 * with the bytes or the formula they were made from. A file is a header, a directory of block
 * offsets and the blocks, and each block has its parameters and an index table that says which
 * parameter an index stands for. The tests go from a block found by name, through its index table,
 * to a typed parameter. The malformed cases start from a good image and overwrite single fields,
 * so their fixed offsets have to follow the layout that WriteDacs produces.
 */
#include "DacsWriter.h"

#include "base/imaging/dacs/DacsDlb.h"
#include "base/imaging/dacs/DlutParameter.h"
#include "base/imaging/dacs/IEEParameter.h"
#include "base/imaging/dacs/ITrappingParameter.h"

#include <gtest/gtest.h>

#include <boost/pointer_cast.hpp>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace base::imaging;
using namespace base::imaging::dacs;
using namespace dacstest;

namespace {

// Exactly 24 characters, the full width of the name field. The hand-built block further down
// relies on this when it copies 24 bytes from here.
const char kDlutBlock[] = "P_DLUT_______PRT_QK7_V01";

// Makes a grid entry whose upper three bytes each follow a different coordinate, so swapped axes
// or bytes show up as a mismatch. With r=1, g=2, b=3 and seed 40 the bytes are 55, 66, 73 and 46,
// which gives 0x3742492E. Different seeds tell the tables apart.
std::uint32_t Formula(unsigned r, unsigned g, unsigned b, unsigned seed)
{
    return (std::uint32_t((r * 15 + seed) & 0xFF) << 24) | (std::uint32_t((g * 13 + seed) & 0xFF) << 16) |
           (std::uint32_t((b * 11 + seed) & 0xFF) << 8) | ((r + g + b + seed) & 0xFF);
}

// The seed is captured by value, so the returned function stays valid after this call.
GridFormula Seeded(unsigned seed)
{
    return [seed](unsigned r, unsigned g, unsigned b) { return Formula(r, g, b, seed); };
}

// The string is built from a range, so zero bytes within the image are kept.
std::istringstream StreamOf(const Bytes& bytes)
{
    return std::istringstream(std::string(bytes.begin(), bytes.end()), std::ios::in | std::ios::binary);
}

DacsDlb ReadDacs(const Bytes& bytes)
{
    DacsDlb dacs;
    std::istringstream stream = StreamOf(bytes);
    dacs.Read(stream);
    return dacs;
}

// Passes only for a std::runtime_error with the format message. Any other exception, such as
// std::bad_alloc or std::out_of_range, is not caught here and fails the calling test.
void ExpectInvalidFormat(const Bytes& bytes, const std::string& what)
{
    SCOPED_TRACE(what);
    DacsDlb dacs;
    std::istringstream stream = StreamOf(bytes);
    try {
        dacs.Read(stream);
        ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& error) {
        const std::string text = error.what();
        EXPECT_NE(text.find(" : invalid dacs file format.\n"), std::string::npos) << text;
    }
}

// Gives null if the parameter is of another kind, while an unmapped index throws from Get. The raw
// pointer owns nothing, so callers keep the DacsDlb alive while they use it.
const IDlutParameter* DlutOf(const boost::shared_ptr<IParameterBlock>& block, std::uint16_t index)
{
    return dynamic_cast<const IDlutParameter*>(block->Get(index).get());
}

// The grid follows the curves, with r running fastest, then g, then b: entry (5, 6, 7) is number 5
// + 17 * 6 + 289 * 7 = 2130. The memcpy needs no alignment and reads the word in the host's byte
// order, which is what makes it comparable with Formula.
std::uint32_t EntryOf(const IDlutParameter* lut, unsigned r, unsigned g, unsigned b)
{
    std::uint32_t entry;
    std::memcpy(&entry, lut->GetLut() + IDlutParameter::CurveBytes + 4 * (r + 17 * g + 289 * b), 4);
    return entry;
}

// The last list of a block is its index table. The DLUT block has three tables but four indexes,
// 2, 0, 1, 1, so index 0 gives LUT2 and indexes 2 and 3 both give LUT1.
std::vector<BlockSpec> TypicalBlocks()
{
    return {
        {kDlutBlock, "", {DlutBytes("LUT0", Seeded(0)), DlutBytes("LUT1", Seeded(40)), DlutBytes("LUT2", Seeded(90))},
         {2, 0, 1, 1}},
        {"P_TRP_TRAPPING", "", {TrappingBytes("TRP0", 3), TrappingBytes("TRP1", 77)}, {1, 0}},
        {"P_EE_EDGES", "", {EEBytes("EE_0", 5)}, {0}},
        {"COMMENT_BLOCK", "", {}, {}},
    };
}

TEST(DacsDlbTest, ReadsWhatWasWritten)
{
    const DacsImage image = WriteDacs(TypicalBlocks());
    const std::string path = WriteTempFile(image.bytes, "typical");
    DacsDlb dacs;
    {
        // The inner scope closes the file before it is removed, which some platforms require. The
        // checks below run after the removal, so Read must have taken in everything they look at.
        std::ifstream file(path, std::ios::binary);
        dacs.Read(file);
    }
    std::remove(path.c_str());

    EXPECT_EQ(dacs.GetSignature(), "HOST_DRV");
    EXPECT_EQ(dacs.GetHeaderText(), "synthetic header");

    boost::shared_ptr<IParameterBlock> dlut = dacs.GetParameterBlock(kDlutBlock);
    ASSERT_TRUE(dlut);
    EXPECT_EQ(dlut->GetName(), kDlutBlock);
    EXPECT_EQ(dlut->GetCount(), 4u);
    const unsigned seeds[] = {90, 0, 40, 40};  // index table 2, 0, 1, 1
    for (std::uint16_t index = 0; index < 4; ++index) {
        const IDlutParameter* lut = DlutOf(dlut, index);
        ASSERT_NE(lut, nullptr);
        // The three curves in front of the grid are identities: each byte equals its position
        // within its curve.
        for (unsigned v = 0; v < 256; ++v)
            for (unsigned curve = 0; curve < 3; ++curve) ASSERT_EQ(lut->GetLut()[curve * 256 + v], v);
        for (unsigned b = 0; b < 17; ++b)
            for (unsigned g = 0; g < 17; ++g)
                for (unsigned r = 0; r < 17; ++r) ASSERT_EQ(EntryOf(lut, r, g, b), Formula(r, g, b, seeds[index]));
    }
    EXPECT_EQ(dlut->Get(2), dlut->Get(3)) << "two index entries name one parameter";
    EXPECT_EQ(dlut->Get(0)->GetName(), "LUT2");

    boost::shared_ptr<IParameterBlock> trapping = dacs.GetParameterBlock("P_TRP_TRAPPING");
    ASSERT_TRUE(trapping);
    auto trp = boost::dynamic_pointer_cast<ITrappingParameter>(trapping->Get(0));
    ASSERT_TRUE(trp);
    // The index table of this block is {1, 0}, so index 0 is the second parameter, TRP1, and the
    // expected bytes are made with its seed.
    const Bytes raw = TrappingBytes("TRP1", 77);
    EXPECT_EQ(trp->IsTrappingOn(), (raw[4] & 1) != 0);
    EXPECT_EQ(trp->GetTrappingMode(), (raw[4] & 2) ? 5 : 3);
    EXPECT_EQ(trp->GetValue6(), raw[8]);
    EXPECT_EQ(trp->GetValue3(), raw[11]);
    EXPECT_EQ(trp->GetValue7(), raw[12]);
    // A 12-bit value, low byte first, with only the lower four bits of the second byte: bytes 0x34
    // and 0xA2 would give 0x234.
    EXPECT_EQ(trp->GetValue8(), raw[16] | ((raw[17] & 0x0F) << 8));
    EXPECT_EQ(trp->GetValue12(), raw[20]);
    EXPECT_EQ(trp->GetValue9(), raw[23]);
    EXPECT_EQ(trp->GetValue15(), raw[24]);
    EXPECT_EQ(trp->GetValue13(), raw[26]);

    boost::shared_ptr<IParameterBlock> edges = dacs.GetParameterBlock("P_EE_EDGES");
    ASSERT_TRUE(edges);
    auto ee = boost::dynamic_pointer_cast<IEEParameter>(edges->Get(0));
    ASSERT_TRUE(ee);
    const Bytes eeRaw = EEBytes("EE_0", 5);
    EXPECT_EQ(ee->GetFlag1(), (eeRaw[4] >> 6) & 1);
    EXPECT_EQ(ee->GetFlag2(), (eeRaw[4] >> 5) & 1);
    EXPECT_EQ(ee->GetFlag3(), (eeRaw[4] >> 7) & 1);
    // The file stores the channels in the order 3, 0, 1, 2, while the getters take the channel
    // number. The four groups of 8 bytes fill offsets 8 to 39, and from 40 on the tables are
    // interleaved, one byte per group in each row. Row 2 of channel 0, which is group 1, is
    // therefore at 40 + 2 * 4 + 1 = 49.
    const unsigned fileOrder[] = {3, 0, 1, 2};
    for (unsigned group = 0; group < 4; ++group) {
        const unsigned channel = fileOrder[group];
        const std::uint8_t* g = eeRaw.data() + 8 + 8 * group;
        EXPECT_EQ(ee->GetFieldE(channel), g[0]);
        EXPECT_EQ(ee->GetFieldB(channel), g[1]);
        EXPECT_EQ(ee->GetFieldA(channel), g[2]);
        EXPECT_EQ(ee->GetFieldC(channel), g[4] | ((g[5] & 0x0F) << 8));
        EXPECT_EQ(ee->GetFieldD(channel), g[6]);
        for (unsigned row = 0; row < 256; ++row) ASSERT_EQ(ee->GetTableValue(channel, row), eeRaw[40 + row * 4 + group]);
    }
    EXPECT_THROW(ee->GetFieldA(4), std::out_of_range);
    EXPECT_THROW(ee->GetTableValue(0, 256), std::out_of_range);

    boost::shared_ptr<IParameterBlock> comment = dacs.GetParameterBlock("COMMENT_BLOCK");
    ASSERT_TRUE(comment);
    EXPECT_EQ(comment->GetCount(), 0u);
    // The lookup needs the whole name. P_DLUT is only the beginning of a block's name here, so the
    // result is an empty pointer, not an exception.
    EXPECT_FALSE(dacs.GetParameterBlock("P_DLUT"));
}

TEST(DacsDlbTest, EntryBytesAreBigEndianCmyk)
{
    // Every entry is the same word with four different bytes, so any swap of bytes on the way from
    // file to table changes the result.
    const DacsDlb dacs = ReadDacs(
        WriteDacs({{kDlutBlock, "", {DlutBytes("ONE ", [](unsigned, unsigned, unsigned) { return 0x11223344u; })}, {0}}})
            .bytes);
    const IDlutParameter* lut = DlutOf(dacs.GetParameterBlock(kDlutBlock), 0);
    const std::uint32_t entry = EntryOf(lut, 5, 6, 7);
    EXPECT_EQ(entry >> 24, 0x11u);
    EXPECT_EQ((entry >> 16) & 0xFF, 0x22u);
    EXPECT_EQ((entry >> 8) & 0xFF, 0x33u);
    EXPECT_EQ(entry & 0xFF, 0x44u);
}

TEST(DacsDlbTest, BlockKindFollowsTheNamePrefix)
{
    // P_DLUTX counts as a DLUT block because of how it begins. XP_DLUT contains the same letters
    // further on, is still found by name, and has no parameters.
    const DacsDlb dacs = ReadDacs(WriteDacs({{"P_DLUTX", "", {DlutBytes("A   ", Seeded(1))}, {0}},
                                             {"XP_DLUT", "", {}, {}},
                                             {"P_TRPZ", "", {TrappingBytes("T   ", 1)}, {0}}})
                                      .bytes);
    EXPECT_NE(DlutOf(dacs.GetParameterBlock("P_DLUTX"), 0), nullptr);
    EXPECT_EQ(dacs.GetParameterBlock("XP_DLUT")->GetCount(), 0u);
    EXPECT_TRUE(boost::dynamic_pointer_cast<ITrappingParameter>(dacs.GetParameterBlock("P_TRPZ")->Get(0)));
}

TEST(DacsDlbTest, BlocksAreFoundUnderTheirOwnNames)
{
    // The directory's name is not used; a 24-character name has no terminator.
    const std::string longName = "P_DLUT_24_CHARACTERS_XYZ";
    ASSERT_EQ(longName.size(), 24u);
    // The second name goes into the directory and the first into the block itself, so the two
    // lookups below show which of them counts.
    const DacsDlb dacs = ReadDacs(WriteDacs({{longName, "SOMETHING_ELSE", {DlutBytes("LONG", Seeded(7))}, {0}}}).bytes);
    EXPECT_FALSE(dacs.GetParameterBlock("SOMETHING_ELSE"));
    boost::shared_ptr<IParameterBlock> block = dacs.GetParameterBlock(longName);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->GetName(), longName);
    EXPECT_EQ(block->Get(0)->GetName(), "LONG");
}

TEST(DacsDlbTest, LaterBlockOfTheSameNameWins)
{
    const DacsDlb dacs = ReadDacs(WriteDacs({{kDlutBlock, "", {DlutBytes("OLD ", Seeded(1))}, {0}},
                                             {kDlutBlock, "", {DlutBytes("NEW ", Seeded(2))}, {0}}})
                                      .bytes);
    EXPECT_EQ(dacs.GetParameterBlock(kDlutBlock)->Get(0)->GetName(), "NEW ");
}

TEST(DacsDlbTest, UnmappedIndexes)
{
    // The first block has three index entries but no parameter for them to name. That is accepted
    // and leaves the block empty, whereas a wrong number in a block that has parameters is
    // refused, as the malformed cases below show. The second block maps indexes 0 and 1, so 2 is
    // the first one past its table.
    const DacsDlb dacs = ReadDacs(WriteDacs({{kDlutBlock, "", {}, {0, 1, 2}},
                                             {"P_DLUT_TWO", "", {DlutBytes("A   ", Seeded(1))}, {0, 0}}})
                                      .bytes);
    boost::shared_ptr<IParameterBlock> empty = dacs.GetParameterBlock(kDlutBlock);
    EXPECT_EQ(empty->GetCount(), 0u);
    for (std::uint16_t index : {0, 1, 2, 3}) {
        try {
            empty->Get(index);
            ADD_FAILURE();
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "invalid index is specified.");
        }
    }
    EXPECT_THROW(dacs.GetParameterBlock("P_DLUT_TWO")->Get(2), std::out_of_range);
}

TEST(DacsDlbTest, RefusesMalformedFiles)
{
    const DacsImage good = WriteDacs({{kDlutBlock, "", {DlutBytes("LUT0", Seeded(0))}, {0}},
                                      {"P_TRP_T", "", {TrappingBytes("TRP0", 3)}, {0}}});
    // Fields counted from here, for a block with one parameter: the parameter count at 28, its
    // offset at 32, the index count at 36 and the first two-byte index entry at 40. Setting byte
    // 41 to 1 thus names parameter 1 where only 0 exists, and 0xFF in byte 40 names 0xFF00.
    const std::uint32_t dlutBlock = good.blockOffsets[0];
    struct Mutation {
        const char* what;
        // Changes one field of a copy. Some values also test the arithmetic of the bounds checks:
        // 0x40000000 parameters at 4 bytes per offset make 2^32, which is 0 in 32 bits. Parameter
        // offsets count from the start of their block, so the cut case subtracts dlutBlock to
        // start 100 bytes before the end of the file.
        std::function<void(Bytes&)> apply;
    } mutations[] = {
        {"wrong signature", [](Bytes& b) { b[0] = 'X'; }},
        {"block count past the end", [](Bytes& b) { PutBigEndian32(b, 28, 0xFFFFFFFF); }},
        {"directory one entry past the end",
         [](Bytes& b) { PutBigEndian32(b, 28, static_cast<std::uint32_t>((b.size() - 32) / 28 + 1)); }},
        {"block offset past the end",
         [&](Bytes& b) { PutBigEndian32(b, good.directoryOffsets[1], static_cast<std::uint32_t>(b.size() + 10)); }},
        {"block offset at the end",
         [&](Bytes& b) { PutBigEndian32(b, good.directoryOffsets[1], static_cast<std::uint32_t>(b.size())); }},
        {"parameter count past the end", [&](Bytes& b) { PutBigEndian32(b, dlutBlock + 28, 0x40000000); }},
        {"parameter offset past the end", [&](Bytes& b) { PutBigEndian32(b, dlutBlock + 32, 0x7FFFFFF0); }},
        {"parameter cut by the end", [&](Bytes& b) { PutBigEndian32(b, dlutBlock + 32, static_cast<std::uint32_t>(b.size() - dlutBlock - 100)); }},
        {"index count past the end", [&](Bytes& b) { PutBigEndian32(b, dlutBlock + 36, 0xFFFFFFF0); }},
        {"parameter number out of range", [&](Bytes& b) { b[dlutBlock + 41] = 1; }},
        {"parameter number far out of range", [&](Bytes& b) { b[dlutBlock + 40] = 0xFF; }},
    };
    // Shows that the unchanged image is accepted, so the refusals below are due to the mutations.
    EXPECT_NO_THROW(ReadDacs(good.bytes));
    for (const Mutation& mutation : mutations) {
        Bytes bytes = good.bytes;
        mutation.apply(bytes);
        ExpectInvalidFormat(bytes, mutation.what);
    }
}

TEST(DacsDlbTest, EveryTruncationIsRefused)
{
    const Bytes full = WriteDacs({{"P_TRP_T", "", {TrappingBytes("TRP0", 3)}, {0}},
                                  {"P_EE_E", "", {EEBytes("EE_0", 5)}, {0}}})
                           .bytes;
    // Tries each length from 0 to 199, where the header and directory lie, and then every 37th:
    // 200, 237, 274 and so on. The full length is left out because it is valid.
    for (std::size_t length = 0; length < full.size(); length += (length < 200 ? 1 : 37))
        ExpectInvalidFormat(Bytes(full.begin(), full.begin() + length), "truncated to " + std::to_string(length));
}

TEST(DacsDlbTest, KeepsBlocksReadBeforeAFailure)
{
    DacsImage image = WriteDacs({{"P_TRP_FIRST", "", {TrappingBytes("TRP0", 3)}, {0}},
                                 {"P_TRP_SECOND", "", {TrappingBytes("TRP1", 4)}, {0}}});
    // Only the second directory entry is spoiled, so the first block has been read by the time
    // Read throws. A caller that catches the exception holds a partly filled object.
    PutBigEndian32(image.bytes, image.directoryOffsets[1], 0x7FFFFFFF);
    DacsDlb dacs;
    std::istringstream stream = StreamOf(image.bytes);
    EXPECT_THROW(dacs.Read(stream), std::runtime_error);
    EXPECT_TRUE(dacs.GetParameterBlock("P_TRP_FIRST"));
    EXPECT_FALSE(dacs.GetParameterBlock("P_TRP_SECOND"));
}

// A small file cannot make the reader allocate or read far more than its
// own size: repeated references share what was read, and overlapping
// parameters run out of the read budget.
TEST(DacsDlbTest, SmallFilesCannotDemandLargeWork)
{
    DacsImage shared = WriteDacs({{kDlutBlock, "", {DlutBytes("LUT0", Seeded(0))}, {0}}});
    // 2000 directory entries that all point at the one block.
    Bytes bytes(shared.bytes.begin(), shared.bytes.begin() + 32);
    const std::uint32_t entries = 2000;
    PutBigEndian32(bytes, 28, entries);
    // The header takes 32 bytes and each directory entry 28, a 24-byte name and a 4-byte offset,
    // so the block starts at 32 + 28 * 2000 = 56032.
    const std::uint32_t blockStart = 32 + 28 * entries;
    for (std::uint32_t i = 0; i < entries; ++i) {
        bytes.insert(bytes.end(), 24, 'n');
        bytes.insert(bytes.end(), 4, 0);
        PutBigEndian32(bytes, bytes.size() - 4, blockStart);
    }
    // The block can be moved as it is, because its parameter offsets are relative to its own
    // start. It is found by the name it carries, not by the n's in the directory.
    bytes.insert(bytes.end(), shared.bytes.begin() + shared.blockOffsets[0], shared.bytes.end());
    const DacsDlb dacs = ReadDacs(bytes);
    EXPECT_NE(DlutOf(dacs.GetParameterBlock(kDlutBlock), 0), nullptr);

    // One block of 5000 DLUT parameters whose offsets step by 4 bytes through one table.
    const DacsImage empty = WriteDacs({{kDlutBlock, "", {}, {}}});
    Bytes overlapping = empty.bytes;
    const std::size_t block = empty.blockOffsets[0];
    // Keeps the header and the one directory entry, which already points here, and drops the block
    // so that it can be rebuilt by hand.
    overlapping.resize(block);
    overlapping.insert(overlapping.end(), kDlutBlock, kDlutBlock + 24);
    overlapping.insert(overlapping.end(), 4, 0);
    const std::uint32_t count = 5000;
    overlapping.insert(overlapping.end(), 4, 0);
    PutBigEndian32(overlapping, overlapping.size() - 4, count);
    // Relative to the block: 32 bytes of fixed fields, 5000 offsets, the index count and one index
    // entry, 32 + 20000 + 4 + 2 = 20038.
    const std::uint32_t dataStart = 32 + 4 * count + 4 + 2;
    for (std::uint32_t i = 0; i < count; ++i) {
        overlapping.insert(overlapping.end(), 4, 0);
        PutBigEndian32(overlapping, overlapping.size() - 4, dataStart + 4 * (i % 2));
    }
    // An index count of 1, followed by the single entry, which names parameter 0.
    overlapping.insert(overlapping.end(), {0, 0, 0, 1, 0, 0});
    const Bytes table = DlutBytes("LUT0", Seeded(0));
    overlapping.insert(overlapping.end(), table.begin(), table.end());
    // Room for the shifted tables: the furthest one below starts 4 * 15 = 60 bytes late and still
    // ends within the file, so its refusal is not a matter of truncation.
    overlapping.insert(overlapping.end(), 64, 0);
    EXPECT_NO_THROW(ReadDacs(overlapping)) << "2 distinct offsets, each read once";
    // Rewrites the offsets in place, now with 16 distinct values. The grid alone is 17 * 17 * 17 *
    // 4 = 19652 bytes, so 16 separate reads would come to more than 314000 bytes.
    for (std::uint32_t i = 0; i < count; ++i)
        PutBigEndian32(overlapping, block + 32 + 4 * i, dataStart + 4 * (i % 16));
    ExpectInvalidFormat(overlapping, "16 overlapping tables exceed the budget of a 40 KB file");
}

}  // namespace
