// How a port is configured. A query builds a record from the instance's settings and checks it; the Set function that
// it hands back then programs that record. The caller holds the configuration lock.
#pragma once

#include "base/query_table.h"
#include "vpe/hal/context.h"

namespace vemo::vpe {

enum class HalSclQueryFunc : u32 {
    Rotation,
    MirrorFlip,
    DmaConfig,
    SizeConfig,
    InputConfig,
    Process,
    FlipReg,
    QpHistogram,
    Reset,
};

enum class Verdict : u32 {
    Done,
    ConfigError,
    SizeError,
    NotSupported,
    // Only a builder answers these two. The query makes them Done, with nothing to set.
    NotBound,
    NothingToDo,
};

struct HalSclImageCfg {
    Rotation rotation;
    bool mirror;
    bool flip;
};

struct HalSclDmaCfg {
    HalSclPixelFormat format;
    HalSclWdmaType wdmaType;
    u16 matchLine;
};

struct HalSclSizeCfg {
    Geometry geometry;
    // 0 where a stage does not scale.
    PerDirection<u32> ddaFactor;
    PerDirection<u32> hvspFactor;
};

struct HalSclInputCfg {
    Size size;
    InputMux mux;
    Pattern pattern;
};

struct HalSclProcessCfg {
    FrameBuffer buffer;
    HalSclWdmaType wdmaType;
    HalSclPixelFormat format;
    Size size;
    u32 firstPlaneBytes;
    bool usePitch;
    bool mirror;
    bool flip;
};

struct HalSclFlipRegCfg {
    // Bit n for each bound port n that takes part in the frame.
    u32 ports;
};

struct HalSclQpHistogramCfg {
    u32 value;
};

struct HalSclSwResetCfg {
    bool total;
    HalSclInputMode input;
};

struct HalSclQueryCfg {
    HalSclQueryFunc id;
    u32 port;
    void* config;
    u32 configSize;
    Verdict result = Verdict::Done;
    QueryCallBackEntry<const HalPort>::SetFunction set = nullptr;
};

void HalSclQuery(SclHalCtx& ctx, HalSclQueryCfg& query);

// A query, and its Set function if it has one.
template <typename Config>
Verdict _DrvSclIfQueryExecute(SclHalCtx& ctx, HalSclQueryFunc id, u32 port, Config&& config) {
    HalSclQueryCfg query{id, port, &config, sizeof config};
    HalSclQuery(ctx, query);
    if (query.result == Verdict::Done && query.set != nullptr) {
        query.set({ctx, port}, &config);
    }
    return query.result;
}

}  // namespace vemo::vpe
