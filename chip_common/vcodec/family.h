// What the video codec lends to the JPEG encoder, which shares its platform driver, and the two calls it makes back.
#pragma once

#include <platform/device.h>
#include <platform/nodes.h>
#include <vemo/codec.h>

#include "base/atomic.h"
#include "base/time.h"
#include "vcodec/log.h"

extern "C" {
// The module parameter: nonzero lets the JPEG encoder stop its clock between pictures.
extern u32 clk_gating;
}

namespace vemo::vcodec {

// The JPEG encoder defines these. They are weak, so that a program may do without it.
[[gnu::weak]] int jpe_probe(CamPlatformDevice* device);
[[gnu::weak]] int jpe_remove(CamPlatformDevice* device);

// Live kernel allocations of the whole family, shown in /proc.
extern constinit Atomic<s32> ven_mem_allc_release_cnt;

constexpr s64 CodecTimespecDiffNs(CamOsTimespec earlier, CamOsTimespec later) {
    return static_cast<s64>(ToNs(later) - ToNs(earlier));
}

// Whether a clock source has to be passed over; 0, for none has on this chip.
constexpr s32 vcodec_clock_special_source_disable() {
    return 0;
}

// Whether a parameter block has the size and version expected of it. Reports a mismatch.
bool HeaderMatches(LogRow row, const VencParamHeader& header, u32 size, u32 version);

// Checks a caller's block and lets `use` work on it. Answers what `use` does, or why the block was refused.
template <typename Block, u32 kVersion = 1, typename Use>
s32 WithBlock(LogRow row, void* block, Use use) {
    if (block == nullptr) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    Block& typed = *static_cast<Block*>(block);
    return HeaderMatches(row, typed.header, sizeof(Block), kVersion) ? use(typed) : VEMO_CODEC_ERR_ILLEGAL_PARAM;
}

}  // namespace vemo::vcodec
