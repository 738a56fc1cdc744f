// The sum of a QP map. On ARM this file alone is built for NEON, so nothing may be added that runs outside a NEON
// section.
#include <vemo/venc.h>

#ifdef __ARM_NEON
#include <arm_neon.h>
#endif

namespace {

constexpr u8 kQpBits = 0x3F;

u32 SumOneByOne(const u8* map, u32 length) {
    u32 sum = 0;
    for (u32 index = 0; index < length; ++index) {
        sum += map[index] & kQpBits;
    }
    return sum;
}

constexpr u32 kBlockBytes = 64;

#ifdef __ARM_NEON
// A block adds at most 504 to a 16-bit lane, so the lanes are widened once a block.
u32 SumBlocks(const u8* map, u32 blocks) {
    const uint8x16_t mask = vdupq_n_u8(kQpBits);
    uint32x4_t total = vdupq_n_u32(0);
    for (; blocks != 0; --blocks) {
        uint16x8_t pairs = vdupq_n_u16(0);
        for (const u8* end = map + kBlockBytes; map != end; map += sizeof mask) {
            pairs = vpadalq_u8(pairs, vandq_u8(vld1q_u8(map), mask));
        }
        total = vpadalq_u16(total, pairs);
    }
    const uint32x2_t halves = vadd_u32(vget_low_u32(total), vget_high_u32(total));
    return vget_lane_u32(vpadd_u32(halves, halves), 0);
}
#else
u32 SumBlocks(const u8* map, u32 blocks) {
    return SumOneByOne(map, blocks * kBlockBytes);
}
#endif

}  // namespace

s32 VEMO_NEON_VENC_ACCMAP(const u8* map, u32 length, u32* sum) {
    if (sum == nullptr || (map == nullptr && length != 0)) {
        return VEMO_CODEC_ERR_NULL_PTR;
    }
    const u32 rest = length % kBlockBytes;
    *sum = SumBlocks(map, length / kBlockBytes) + SumOneByOne(map + (length - rest), rest);
    return VEMO_CODEC_OK;
}
