// One camera channel's image-quality engine, driven as the camera core drives it.
#pragma once

#include <vemo/algo_if.h>
#include <vemo/iq.h>
#include <vemo/iq_api.h>
#include <vemo/tuning.h>

#include <bit>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "ispalgo/tuning/item_table.h"

namespace vemo::test {

// The order of use is Tune, then Create or Start, then Frame. The channel owns the tuning store,
// the engine context and the register image, and passes its input to the engine by address, so a
// test changes a field of `input` and the next frame sees it.
class IqChannel {
public:
    // With the built-in tuning, which Tune may change until Start.
    IqChannel() {
        std::vector<u8> image(CFG_IMAGE_BYTES);
        IspAlgoReadIqBinH(image.data(), image.size());
        // Sets the store pointer, which the next call and later Tune calls then use.
        Cfg_InitDbgBuf(&store);
        cfg_InitBinInfo(store, image.data());
    }
    // A copy would release the same context and store twice, and its input would still point at
    // the control record and noise statistics of the original.
    IqChannel(const IqChannel&) = delete;
    ~IqChannel() {
        // The context was made from the store, so it goes first. It is null if Create was not
        // called or failed.
        IqRelease(ctx);
        cfg_ReleaseDBGInfo(&store);
    }

    // The values are repeated until the item is full: one for all, a row for all rows, or all of them.
    void Tune(tuning::Item item, const std::vector<s64>& values) {
        // The item table gives the size of the whole item and of one element. At least one value
        // is needed, as the index is taken modulo their number: {1, 2, 3} fills six elements as 1,
        // 2, 3, 1, 2, 3.
        const tuning::ItemRow& row = tuning::kItems[item];
        std::vector<u8> bytes(row.ValueBytes());
        for (size_t i = 0; i < bytes.size() / row.width; ++i) {
            // Copies the low bytes of the 64-bit value, which relies on a little-endian machine.
            // Higher bits are dropped, and negative values keep their two's complement form.
            std::memcpy(&bytes[i * row.width], &values[i % values.size()], row.width);
        }
        cfg_setcfgbyenum(store, item, bytes.data());
    }

    void Create() { ctx = IqInit(store, &input, shadow.get(), input.pipeMode); }

    // Runs until what start-up left to do is done.
    void Start() {
        Create();
        // Without this request the marks left by start-up would wait for the first change and mix
        // with the blocks that a test expects from it.
        DrvAlgo_IF_IQ_ForceTrigIQ(ctx, IQ_PA_PENDING, 0);
        Frame();
        Frame();
    }

    // Answers the blocks that the frame wrote.
    std::set<int> Frame() {
        // Must come first: it clears the flags, so that the answer covers this frame alone.
        NextFrame();
        DoIq(ctx, &input, shadow.get());
        DoIqPerFrame(ctx, &input, shadow.get());
        return Dirty();
    }

    void NextFrame() {
        // Only the flags are cleared. Register values stay from frame to frame, as a block that is
        // not computed does not write its registers again.
        std::memset(shadow->dirty, 0, sizeof shadow->dirty);
        std::memset(shadow->mload.changed, 0, sizeof shadow->mload.changed);
        ++input.frameCount;
    }

    std::set<int> Dirty() const {
        std::set<int> blocks;
        for (int id = 0; id < ISP_APPLY_COUNT; ++id) {
            if (shadow->dirty[id] != 0) {
                blocks.insert(id);
            }
        }
        return blocks;
    }

    void Recompute() {
        // Requests a gain and colour temperature pass, for inputs whose change does not start one
        // by itself.
        DrvAlgo_IF_IQ_ForceTrigIQ(ctx, IQ_PA_ISO_CCT, 0);
        Frame();
    }

    // The size passed on is that of the vector, so any length can be tried, not only the right
    // one.
    s32 SetBytes(u32 id, std::vector<u8> bytes) {
        return DrvAlgo_IF_ApiSet(id, nullptr, nullptr, nullptr, ctx, bytes.size(), bytes.data());
    }
    std::vector<u8> GetBytes(u32 id, u32 size) {
        std::vector<u8> bytes(size);
        DrvAlgo_IF_ApiGet(id, nullptr, nullptr, nullptr, ctx, size, bytes.data());
        return bytes;
    }
    template <class T>
    s32 Set(u32 id, T structure) {
        // The engine is told the size of T, so T has to be the structure that belongs to the id.
        return DrvAlgo_IF_ApiSet(id, nullptr, nullptr, nullptr, ctx, sizeof structure, &structure);
    }
    template <class T>
    T Get(u32 id) {
        // Starts zeroed, so whatever the call leaves unwritten reads as 0.
        T structure{};
        DrvAlgo_IF_ApiGet(id, nullptr, nullptr, nullptr, ctx, sizeof structure, &structure);
        return structure;
    }

    // Gets a structure, enables it, lets `change` at it, sets it, and runs a frame.
    template <class T, class Change>
    void Enable(u32 id, Change change) {
        T structure = Get<T>(id);
        structure.bEnable = 1;
        change(structure);
        Set(id, structure);
        Frame();
    }
    // The same for the manual set of a stepped structure.
    template <class T, class Change>
    void Manual(u32 id, Change change) {
        // Goes through Enable, so the block is switched on too, and whatever `change` leaves alone
        // keeps its present value.
        Enable<T>(id, [&](T& structure) {
            structure.enOpType = IQ_OP_MANUAL;
            change(structure.stManual);
        });
    }

    // Turns a bank number into its place in the image: 0x1328 is entry 18 of the register banks,
    // while 0x1312 and 0x1313 have an array of their own. A bank that is not listed makes at()
    // throw. The reference can be written, which lets a test preset registers.
    u32& Slot(u32 bank, u32 index) const {
        static const std::map<u32, int> kSlots = {
            {0x1311, 2},  {0x1316, 3},  {0x1317, 4},  {0x1318, 5},  {0x1319, 6},  {0x131D, 10}, {0x131E, 11},
            {0x1320, 12}, {0x1321, 13}, {0x1322, 14}, {0x1325, 15}, {0x1326, 16}, {0x1327, 17}, {0x1328, 18},
            {0x1329, 19}, {0x132A, 20}, {0x132B, 21}, {0x1330, 24}, {0x133D, 26}, {0x1333, 28}, {0x1334, 29},
            {0x1335, 30}, {0x1338, 31}, {0x1339, 32}, {0x133A, 33}, {0x133E, 34},
        };
        const bool isObc = bank == 0x1312 || bank == 0x1313;
        return (isObc ? shadow->obc.banks[bank - 0x1312] : shadow->registers.banks[kSlots.at(bank)]).slots[index];
    }
    std::vector<u32> Registers(u32 bank, u32 first, u32 count) const {
        // The slots are read through pointers, so the range must stay inside one bank.
        return {&Slot(bank, first), &Slot(bank, first) + count};
    }

    // An item's elements as its register fields hold them.
    std::vector<u32> Fields(tuning::Item item) const {
        const tuning::ItemRow& row = tuning::kItems[item];
        const u32 bank = 0x1300 + static_cast<u32>(row.placement.bank);
        // The mask gives both the width of a field, by its number of bits, and the position of its
        // lowest bit.
        const u32 width = std::popcount(row.placement.mask);
        u32 index = row.placement.index;
        u32 shift = std::countr_zero(row.placement.mask);
        std::vector<u32> values;
        // Reads one row of the item, which is as much as the registers hold at a time.
        while (values.size() < row.shape.columns) {
            // A field wider than 16 bits takes two slots, the low half first.
            values.push_back(width > 16 ? Slot(bank, index) | Slot(bank, index + 1) << 16
                                        : (Slot(bank, index) >> shift) & ((1u << width) - 1));
            // Fields of more than 8 bits have a slot each, at the same position. Narrower ones are
            // packed until the next would pass bit 16: 5-bit fields lie at 0, 5 and 10, and the
            // fourth starts the next slot at 0.
            if (width > 8) {
                index += width > 16 ? 2 : 1;
            } else if ((shift += width) + width > 16) {
                ++index;
                shift = 0;
            }
        }
        return values;
    }
    u32 Field(tuning::Item item) const { return Fields(item).front(); }

    std::vector<u8> Image() const {
        const auto* bytes = reinterpret_cast<const u8*>(shadow.get());
        return {bytes, bytes + sizeof *shadow};
    }
    const MloadTableLayout& Tables() const { return shadow->mload.tables; }

    CfgDbgBuf* store = nullptr;
    IqContext* ctx = nullptr;
    std::unique_ptr<IspShadow> shadow = std::make_unique<IspShadow>();
    // The control record and the noise statistics are members because the input below points to
    // them.
    IqCtrlRecord control{.runEnable = 1, .remapThresholds = {45, 63, 71, 150, 200}};
    IspNoiseStatistics noise{};
    // Gains count 1024 as 1x, and the white balance matrix is the identity on the same scale. The
    // total gain sits exactly on the first step.
    IqInputParam input{
        .size = sizeof input,
        .ispGain = 1024,
        .shortIspGain = 1024,
        .totalGain = 1024,
        .shutterUs = 10000,
        .sensorTemperature = 36,
        .colorTemp = 5800,
        .awbGainR = 1024,
        .awbGainG = 1024,
        .awbGainB = 1024,
        .width = 1920,
        .height = 1080,
        .gammaPosition = 513,
        .control = &control,
        .awbMatrix = {1024, 0, 0, 0, 1024, 0, 0, 0, 1024},
        .noise = &noise,
    };
};

// The control ids that store a structure in the engine, and their sizes.
inline const std::map<u32, u32> kIqStructures = {
    {0x1004, 4},    {0x1005, 76},   {0x1006, 76},   {0x1007, 76},   {0x1008, 26120}, {0x1009, 17416}, {0x100A, 416},
    {0x100B, 28},   {0x100C, 488},  {0x100D, 144},  {0x100E, 2116}, {0x100F, 588},   {0x1010, 588},   {0x1011, 280},
    {0x1012, 4904}, {0x1013, 348},  {0x1014, 144},  {0x1015, 144},  {0x1016, 1640},  {0x1017, 756},   {0x1018, 4940},
    {0x1019, 756},  {0x101B, 400},  {0x101C, 416},  {0x101D, 28},   {0x101E, 960},   {0x101F, 12},    {0x1021, 592},
    {0x1027, 24},   {0x1028, 8336}, {0x1029, 148},  {0x102A, 148},  {0x102B, 1164},  {0x102D, 2492},  {0x102E, 776},
    {0x102F, 32},   {0x1030, 28},   {0x1031, 1572}, {0x1032, 36},   {0x1033, 26192}, {0x1034, 1548},  {0x1035, 3900},
    {0x1036, 1028}, {0x1037, 416},  {0x1038, 264},
};

}  // namespace vemo::test
