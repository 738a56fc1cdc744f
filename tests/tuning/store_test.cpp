/*
 * Checks the tuning store against the raw bytes of the built-in image. Each Store test starts with
 * a fresh store loaded from that image, then reads or changes items by id and compares sizes,
 * offsets and contents. The remaining tests need no loaded store: they cover creation when
 * allocations fail, the spread of small elements over registers, and the fixed entries of the
 * apply tables.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <cstring>
#include <set>

#include "ispalgo/tuning/apply_tables.h"
#include "ispalgo/tuning/register_fields.h"
#include "tests/support/board.h"
#include "tests/tuning/store_rig.h"

using namespace vemo::test;
using namespace vemo::tuning;
using testing::Each;
using testing::ElementsAre;
using testing::FieldsAre;

namespace {

// Items are packed without padding, so a word may start at any offset; memcpy avoids a misaligned
// read. Four bytes must remain from the offset on.
u32 WordAt(const std::vector<u8>& bytes, size_t offset) {
    u32 word;
    std::memcpy(&word, &bytes[offset], sizeof word);
    return word;
}

// The board is declared first, so it exists before the store is created and outlives the store's
// release.
class Store : public testing::Test {
protected:
    Board board;
    TuningStore store;
};

// Walks the image as a tool would that knows only the type codes.
TEST_F(Store, ImageFollowsTheFileFormat) {
    const std::set<u32> markers = {
        0,   4,   5,   212, 213, 249, 250, 251, 252,  253,  254,  256,  265,  266,  355,  356,  374,  375,  386,  387,
        460, 461, 472, 473, 484, 485, 497, 498, 515,  516,  585,  586,  592,  593,  634,  635,  644,  645,  658,  659,
        702, 703, 719, 720, 728, 729, 763, 764, 771,  772,  776,  777,  784,  785,  789,  790,  880,  881,  900,  901,
        920, 921, 953, 954, 977, 978, 982, 983, 1001, 1002, 1010, 1011, 1021, 1022, 1028, 1029, 1037, 1038, 1070, 1071};
    const std::vector<u8> image = BuiltInImage();
    u32 offset = 0;
    u32 flagged = 0;
    for (u32 id = 0; id < CFG_ITEM_COUNT; ++id) {
        SCOPED_TRACE(id);
        u32 info[CFG_INFO_WORDS];
        // No store is passed: an item's description can be had without one.
        ASSERT_EQ(cfg_getcfg_info_byenum(nullptr, id, 0, info), 0);
        // The low five bits are the type code; an item with any higher bit set counts as flagged.
        const u32 code = info[CFG_INFO_TYPE] & 0x1F;
        flagged += code != info[CFG_INFO_TYPE];
        ASSERT_EQ(info[CFG_INFO_OFFSET], offset);
        ASSERT_EQ(code == 22, markers.contains(id));
        if (code != 22) {
            ASSERT_EQ(WordAt(image, 8 + offset), id);
            // Codes up to 5 take 16 bytes in all. The others take 4 bytes for the id and then
            // their elements: IQ_CCM_COEFF, 9 x 16 of two bytes, takes 4 + 288 = 292.
            offset += code <= 5 ? 16 : 4 + info[CFG_INFO_COLUMNS] * info[CFG_INFO_ROWS] * IQ_PARAMETER_TYPE(code, 0);
        }
    }
    EXPECT_EQ(offset, 39127u);
    EXPECT_EQ(Cfg_GetDbgBufSize(store), 39127u);
    EXPECT_EQ(flagged, 63u);
}

TEST_F(Store, ChecksumCoversAllButTheLastThreeBytes) {
    std::vector<u8> image = BuiltInImage();
    const u32 checksum = WordAt(image, 0);
    EXPECT_EQ(cfg_InitBinInfo(store, image.data()), checksum);
    // 39,135 bytes are 9,783 words of four and three bytes more. This flip is in that remainder;
    // the next one hits the last whole word.
    image[CFG_IMAGE_BYTES - 3] ^= 1;
    EXPECT_EQ(cfg_InitBinInfo(store, image.data()), checksum);
    image[CFG_IMAGE_BYTES - 4] ^= 1;
    EXPECT_NE(cfg_InitBinInfo(store, image.data()), checksum);
}

TEST_F(Store, BuiltInImageIsCopiedUpToTheShorterLength) {
    std::vector<u8> bytes(CFG_IMAGE_BYTES + 100, 0xEE);
    // The result is the full image size even when only 4 bytes were copied: 39,127 bytes of items
    // and the 8 before them.
    EXPECT_EQ(IspAlgoReadIqBinH(bytes.data(), 4), 39135u);
    EXPECT_EQ(bytes[4], 0xEE);
    EXPECT_EQ(IspAlgoReadIqBinH(bytes.data(), bytes.size()), 39135u);
    EXPECT_THAT(std::vector(bytes.begin() + CFG_IMAGE_BYTES, bytes.end()), Each(0xEE));
}

TEST_F(Store, ItemsAreCopiedByTheirWholeTypeByte) {
    store.Set<u16>(IQ_BNR_WEICNT_Y, {1, 2, 3});
    void* values = nullptr;
    ASSERT_EQ(cfg_getcfgbyenum_ptr(store, IQ_BNR_WEICNT_Y, &values), 0);
    // Set fills the fourth element with 0, and each element is stored low byte first.
    EXPECT_EQ(std::memcmp(values, "\1\0\2\0\3\0\0\0", 8), 0);

    constexpr u32 kFlaggedWord = 11;
    u32 word = 0x11223344;
    cfg_setcfgbyenum(store, kFlaggedWord, &word);
    word = ~0u;
    cfg_getcfgbyenum(store, kFlaggedWord, &word);
    // A flag bit makes the type byte 32 or more, for which the element size is 1. So only 0x44 is
    // stored, and only the low byte of the word is overwritten on reading.
    EXPECT_EQ(word, 0xFFFFFF44);

    u32 info[CFG_INFO_WORDS];
    cfg_getcfg_info_byenum(store, IQ_CCM_COEFF, 0, info);
    EXPECT_THAT(std::span(info).first(3), ElementsAre(9, 16, 17)) << "a matrix for each of 16 steps";
    const std::set<u32> twoBytes = {2, 3, 10, 11, 17, 18};
    const std::set<u32> fourBytes = {4, 5, 12, 13, 19, 20};
    for (u32 type = 0; type < 0x100; ++type) {
        EXPECT_EQ(IQ_PARAMETER_TYPE(type, 0), twoBytes.contains(type)    ? 2u
                                              : fourBytes.contains(type) ? 4u
                                                                         : 1u)
            << type;
    }
}

TEST_F(Store, MarkersAndUnknownIdsCopyNothing) {
    u32 info[CFG_INFO_WORDS] = {};
    void* values = info;
    // 1070 and 1071 are markers: the calls succeed without touching the null buffer. 1072 is the
    // first id past the end.
    EXPECT_EQ(cfg_getcfgbyenum(store, 1071, nullptr), 0);
    EXPECT_EQ(cfg_setcfgbyenum(store, 1070, nullptr), 0);
    EXPECT_EQ(cfg_getcfgbyenum(store, 1072, info), -1);
    EXPECT_EQ(cfg_setcfgbyenum(store, 1072, info), -1);
    EXPECT_EQ(cfg_getcfgbyenum_ptr(store, 1072, &values), -1);
    EXPECT_EQ(cfg_getcfg_info_byenum(store, 1072, 0, info), -1);
    EXPECT_THAT(info, Each(0));
}

TEST_F(Store, DefaultGammaIsSrgb) {
    const std::vector<u16> gamma = store.Get<u16>(IQ_GAMA_C2A_ISP_LUT_G);
    for (u32 i = 0; i < gamma.size(); ++i) {
        const double x = i / 255.0;
        // Entry 1 works out at 50.98 and must be stored as 51; the tolerance leaves room for
        // rounding to the nearest integer and little more.
        EXPECT_NEAR(gamma[i], 1023 * (x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055), 0.55) << i;
    }
}

TEST(StoreCreation, LeavesNothingBehindWhenMemoryIsShort) {
    const u32 failed = ForEachFailedAllocation([](Board&) {
        CfgDbgBuf* store = nullptr;
        const s32 result = Cfg_InitDbgBuf(&store);
        EXPECT_EQ(result == 0, store != nullptr);
        // Also runs after a failed creation, so releasing a null handle must work.
        cfg_ReleaseDBGInfo(&store);
    });
    EXPECT_EQ(failed, 2u);
}

TEST(RegisterFields, SmallElementsShareRegisters) {
    std::vector<std::pair<u32, u16>> fields;
    VisitFields(kItems[IQ_INIT_NR3D_HISTW_LUT], [&](u32 index, u16 mask) { fields.emplace_back(index, mask); });
    // The masks hold 10 + 4 * 15 + 10 = 80 bits. The item starts at bit 5 of its first register
    // and ends at bit 9 of its last; the bits outside the masks are not part of it.
    EXPECT_THAT(fields, ElementsAre(FieldsAre(54, 0x7FE0), FieldsAre(55, 0x7FFF), FieldsAre(56, 0x7FFF),
                                    FieldsAre(57, 0x7FFF), FieldsAre(58, 0x7FFF), FieldsAre(59, 0x03FF)));
}

TEST(ApplyTables, HaveTheEntriesThatTheHardwareFixes) {
    const auto entriesOf = [](ApplyTableId id) {
        const std::span fields = ApplyTableOf(id).fields;
        return std::vector(fields.begin(), fields.end());
    };
    // Order and number count as well as values. Two entries may name one register with different
    // masks, as 0xA0 does with bits 0 and 1.
    EXPECT_THAT(entriesOf(ApplyTableId::ObcB),
                ElementsAre(FieldsAre(0xA0, 1), FieldsAre(0xA0, 2), FieldsAre(0xA2, 0xFFFF), FieldsAre(0xA4, 0xFFFF),
                            FieldsAre(0xA6, 0xFFFF), FieldsAre(0xA8, 0xFFFF), FieldsAre(0xAA, 0x3FFF),
                            FieldsAre(0xAC, 0x3FFF), FieldsAre(0xAE, 0x3FFF), FieldsAre(0xB0, 0x3FFF)));
    EXPECT_THAT(entriesOf(ApplyTableId::YuvGamma),
                ElementsAre(FieldsAre(0x80, 1), FieldsAre(0x80, 2), FieldsAre(0x96, 1), FieldsAre(0x98, 0x3FF),
                            FieldsAre(0x9A, 0x1FF), FieldsAre(0x9C, 0x1FF)));
    EXPECT_THAT(entriesOf(ApplyTableId::Uvm), ElementsAre(FieldsAre(0x36, 0xFF), FieldsAre(0x3A, 1)));
    EXPECT_TRUE(ApplyTableOf(ApplyTableId::ObcP1).inObcImage);
    EXPECT_EQ(ApplyTableOf(ApplyTableId::Uvm).slot, 26);
    EXPECT_EQ(ApplyTableOf(ApplyTableId::Yee3).slot, 33);
}

}  // namespace
