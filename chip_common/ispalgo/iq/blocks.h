// What the engine keeps for each ISP block, and the table that says how each is computed.
#pragma once

#include <vemo/iq.h>
#include <vemo/iq_api.h>

#include <array>
#include <cstring>
#include <span>

#include "ispalgo/tuning/item_table.h"
#include "ispalgo/tuning/records.h"

namespace vemo::iq {

// The engine speaks in the tuning table's item names and records throughout.
using namespace tuning;

template <class Record, u32 kSteps = kIsoSteps>
struct BlockData {
    Record current;                     // what the register image was last written from
    std::array<Record, kSteps> tuning;  // the tuning file's values
    std::array<Record, kSteps> api;     // the same with the user's laid over them
};

struct Blocks {
    BlockData<DecompRecord, 1> decomp;
    BlockData<BnrRecord> bnr;
    BlockData<Nr3dRecord> nr3d;
    BlockData<ObcRecord> obc;
    BlockData<ObcP1Record> obcP1;
    BlockData<LscRecord, kShadingLights> lsc;
    BlockData<AlscRecord, kShadingLights> alsc;
    BlockData<HdrRecord> hdr;
    BlockData<Gamma16to12Record, 1> gamma16to12;
    BlockData<DpcRecord> dpc;
    BlockData<AntiCtRecord> antiCt;
    BlockData<RgbIrRecord> rgbIr;
    BlockData<WdrLocRecord> wdrLoc;
    BlockData<SpikeNrRecord> spikeNr;
    BlockData<SdcRecord, 1> sdc;
    BlockData<DmRecord> dm;
    BlockData<CcmRecord, kCctSteps> ccm;
    BlockData<HsvRecord, kCctSteps> hsv;
    BlockData<GammaC2aRecord> gamma;
    BlockData<R2yRecord, 1> r2y;
    BlockData<XnrRecord> xnr;
    BlockData<YeeRecord> yee;
    BlockData<SiirRecord> siir;
    BlockData<PfcRecord> pfc;
    BlockData<GnrRecord> gnr;
    BlockData<UvmRecord> uvm;
    BlockData<AdjUvRecord> adjUv;
    BlockData<MxnrRecord> mxnr;
    BlockData<YuvGammaRecord> yuvGamma;
    BlockData<Ycuvm10Record> ycuvm10;
    BlockData<ColorTransRecord, 1> colorTrans;
};

// Which changes make a block's values stale.
enum class TriggerClass : u8 { OnRequest = 0, IsoAndCct = 1, Iso = 2, Cct = 3, StartUp = 6 };

// What the records of a block's step tables stand for.
enum class StepKind : u8 {
    None,   // this chip has no such block
    Iso,    // 16 steps of gain
    Light,  // 3 shading lights
    Cct,    // 16 steps of colour temperature
    Fixed,  // a single record
};

// Where a BlockData lies in Blocks, for code that walks any block item by item.
struct BlockLayout {
    Block items = Block::None;
    u8 steps = 0;
    u16 stride = 0;
    u32 offset = 0;
};

struct BlockInfo {
    const char* name;
    TriggerClass trigger;
    StepKind kind = StepKind::None;
    BlockLayout layout{};
    Item interpolationFlags{};

    constexpr bool IsComputed() const { return kind != StepKind::None; }
    constexpr std::span<const ItemRow> Items() const { return ItemsOf(layout.items); }
};

extern const std::array<BlockInfo, IQ_BLOCK_SLOTS> kBlockInfo;

// The records of one computed block, as bytes.
class BlockView {
public:
    BlockView(Blocks& blocks, IqBlockId block)
        : _layout(kBlockInfo[block].layout), _base(reinterpret_cast<u8*>(&blocks) + _layout.offset) {}

    u32 Stride() const { return _layout.stride; }
    u8* Current() const { return _base; }
    u8* Tuning(u32 step) const { return _base + (1 + step) * Stride(); }
    u8* Api(u32 step) const { return Tuning(_layout.steps + step); }

    // Takes the user's values out of the block's API table.
    void ResetApi() const { std::memcpy(Api(0), Tuning(0), _layout.steps * Stride()); }

private:
    BlockLayout _layout;
    u8* _base;
};

// Element `index` of an array of 1-, 2- or 4-byte numbers.
inline u32 LoadElement(const u8* array, u32 width, u32 index) {
    const auto load = [&](auto value) -> u32 {
        std::memcpy(&value, array + index * sizeof value, sizeof value);
        return value;
    };
    return width == 1 ? load(u8{}) : width == 2 ? load(u16{}) : load(u32{});
}

inline void StoreElement(u8* array, u32 width, u32 index, u32 value) {
    const auto store = [&](auto cut) { std::memcpy(array + index * sizeof cut, &cut, sizeof cut); };
    width == 1 ? store(static_cast<u8>(value)) : width == 2 ? store(static_cast<u16>(value)) : store(value);
}

// Every block slot, in the order of computation.
inline constexpr auto kAllBlocks = [] {
    std::array<IqBlockId, IQ_BLOCK_SLOTS> blocks{};
    for (u32 block = 0; block < blocks.size(); ++block) {
        blocks[block] = static_cast<IqBlockId>(block);
    }
    return blocks;
}();

}  // namespace vemo::iq
