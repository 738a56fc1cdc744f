// The records of a context's configuration, beside those that the register layer shares (hal/picture.h).
#pragma once

#include <vemo/cmdq.h>

#include "jpe/drv/common.h"
#include "jpe/hal/picture.h"

namespace vemo::jpe {

inline constexpr QuantTables kStandardTables{jpeg::kLumaQuantisers, jpeg::kChromaQuantisers};

struct MappedBuffer {
    u8* data;
    u32 address;
    u32 size;
};

struct OutputConfig {
    MappedBuffer buffer;
};

struct QueueConfig {
    CmdqInterface* queue;  // null to program the engine directly
};

enum class RateMode : u32 { FixedQuality, ConstantBitRate };

struct QualityConfig {
    RateMode mode = RateMode::FixedQuality;
    QuantTables tables = kStandardTables;
    // 0 takes the tables unscaled. At a constant bit rate this is the first picture's QP, and 0 has it estimated.
    u8 qFactor = 70;
    u8 maxQFactor = kHighestQuality;
    u8 minQFactor = kLowestQuality;
    u32 bitRate = 20'000'000;
    u32 frameRateNumerator = 0;
    u32 frameRateDenominator = 1;
    u32 initialDelayMs = 1000;
    s32 bufferLevel = 8;

    u32 FramesPerSecond() const { return frameRateDenominator != 0 ? frameRateNumerator / frameRateDenominator : 0; }
};

struct QualityStepConfig {
    s32 step;       // taken off the next picture's quality
    u32 threshold;  // only read back
};

struct HeaderModeConfig {
    u8 onlyAfterChange;
};

struct FlushConfig {
    CodecFlushFunction flush;
};

struct UserDataConfig {
    std::span<const u8> data;
};

// The upper layer's work buffer; a size of 0 stands for none.
struct InternalBufferConfig {
    MappedBuffer buffer;
};

// Reading this makes the context forget where its work buffer starts, and ready for a new one.
struct InternalBufferNeed {
    u32 size;
};

}  // namespace vemo::jpe
