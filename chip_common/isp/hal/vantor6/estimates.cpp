// What the image-quality engine reads back each frame: the noise estimate and the HDR alignment.
#include <cstring>

#include "isp/hal/engines.h"
#include "isp/hal/vantor6/fields.h"
#include "isp/hal/vantor6/handle.h"
#include "isp/log.h"

namespace vemo::isp {
namespace {

constexpr Flag kNoiseEstimateEnable{Offset(0x50), Bit(4)};  // rot
constexpr Row kAlignSamples{{Offset(0x36), LowBits(11)}};   // hdr

// wdr_loc: scratch registers, which a tuning tool can write to steer the image-quality engine.
constexpr Field<> kDebugSelector{Offset(0xFC)};
constexpr Field<> kDebugArgument{Offset(0xFE)};

constexpr u32 Join(const u16 (&halves)[2]) {
    return halves[0] | u32{halves[1]} << 16;
}

}  // namespace

bool ISP_NE_IsSupported() {
    return true;
}

u32 ISP_NE_CalRefBufSize() {
    return sizeof(IspStatsBuffer::noise);
}

void ISP_NE_Enable(IspHalHandle& hal, bool enable) {
    hal.rot.Set(kNoiseEstimateEnable, enable);
}

s32 ISP_DNRReadIQNoiseEst(IspHalHandle* hal, IspNoiseStatistics* statistics, const void* noiseArea) {
    if (hal == nullptr || statistics == nullptr || noiseArea == nullptr) {
        ISP_ERROR("[%s] line:0x%d error.\n", __func__, __LINE__);
        return -1;
    }
    const auto* next = static_cast<const u8*>(noiseArea);
    for (u32 bin = 0; bin < ISP_NOISE_BINS; ++bin) {
        for (IspNoiseChannel& channel : statistics->channels) {
            IspNoiseSample sample;
            std::memcpy(&sample, next, sizeof sample);
            next += sizeof sample;

            channel.level[bin] = sample.level;
            channel.sumA[bin] = Join(sample.sumA);
            channel.countA[bin] = sample.countA;
            channel.sumB[bin] = Join(sample.sumB);
            channel.countB[bin] = sample.countB;
        }
    }
    statistics->reserved = 0;
    statistics->debugValue = hal->wdr_loc.Get(kDebugSelector);
    statistics->motionOverride = hal->wdr_loc.Get(kDebugArgument);
    return 0;
}

void ISP_HDRReadDynamicAlignEst(IspHalHandle& hal, std::span<u16, ISP_HDR_ALIGN_SAMPLES> samples) {
    for (u32 n = 0; n < samples.size(); ++n) {
        samples[n] = hal.hdr.Get(kAlignSamples[n]);
    }
}

void ISP_SaveDebugValue(IspHalHandle& hal, u16 value) {
    hal.wdr_loc.Set(kDebugArgument, value);
}

}  // namespace vemo::isp
