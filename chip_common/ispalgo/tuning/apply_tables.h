// What the ISP driver copies from a register image to apply a block: masked fields first, then runs of whole registers.
#pragma once

#include <span>

#include "ispalgo/tuning/schema.h"

namespace vemo::tuning {

struct IndexEntry {
    u16 offset;  // twice the register's index
    u16 mask;
};

// Both ends are included.
struct RegisterRun {
    u8 firstIndex;
    u8 lastIndex;
};

struct ApplyTable {
    Bank bank;
    bool inObcImage;  // which of the two images holds the bank,
    u8 slot;          // and where
    std::span<const IndexEntry> fields;
    std::span<const RegisterRun> runs;
};

// One table per block and bank. A block with several banks is applied in the order given here.
enum class ApplyTableId : u8 {
    ObcB,
    Obc,
    Dpc,
    SpikeNr,
    Dm,
    GammaC2a,
    AntiCt,
    RgbIr,
    Decomp,
    ObcP1,
    Lsc,
    Alsc,
    Hdr,
    Sdc,
    WdrLoc,
    Wdr,
    Dnr0,
    Dnr1,
    Dnr2,
    Dnr3,
    Ccm,
    Hsv,
    R2y,
    Xnr,
    Yee3,
    Yee0,
    Yee1,
    Yee2,
    Siir,
    Pfc,
    AdjUv,
    Mxnr,
    YuvGamma,
    Ycuvm10,
    ColorTrans,
    Bnr,
    Gnr0,
    Gnr1,
    Uvm,
    Gamma16to12,
    Count,
};

const ApplyTable& ApplyTableOf(ApplyTableId id);

}  // namespace vemo::tuning
