/*
 * Gives each picture a QP and a bit budget, then corrects itself by what the picture really took.
 * jpe_enc_rc_init comes first and jpe_enc_rc_seq_init second; after that, jpe_enc_rc_pic_init runs
 * before a picture is coded and jpe_enc_rc_pic_end after it. What is carried between calls lives
 * in JpeEncRc: planning a picture reads the model and the bucket, and ending it updates both.
 */
#include "jpe/rc/rate_control.h"

#include "base/time.h"
#include "jpe/rc/fw_util.h"
#include "vcodec/log.h"

// The two arguments of "%d.%d": the whole part, and the thousandths without their leading zeros.
#define DECIMAL_ARGS(x) Thousandths(x) / 1000, fw_util_abs(Thousandths(x) % 1000)

namespace vemo::jpe {
namespace {

constexpr auto kLog = vcodec::LogRow::Jops;

constexpr u32 kHighestBitRate = 800'000'000;
constexpr u32 kBitsPerByte = 8;
constexpr s32 kLargestQpStep = 6;

constexpr FwFloat kOne = FINIT(1, 0);
constexpr FwFloat kThreeQuarters = FINIT(3, -2);
constexpr FwFloat kHalf = FINIT(1, -1);
constexpr FwFloat kQuarter = FINIT(1, -2);

constexpr FwFloat kInitialA = FINIT(-820, -8);
constexpr FwFloat kInitialB = FINIT(12225, -8);
// The slope stays negative, so more bits mean a lower QP, and it never reaches 0, by which
// BitsPerPixelAt divides.
constexpr FwFloat kLowestA = FINIT(-4, 0);
constexpr FwFloat kHighestA = FINIT(-2, 0);

constexpr FwFloat kLowestWeight = FINIT(26, -8);
constexpr FwFloat kHighestWeight = FINIT(12, 0);

// A typical picture's bits per pixel, as a straight line over its quality.
constexpr FwFloat kTypicalRateAtQualityZero = FINIT(9549, -16);
constexpr FwFloat kTypicalRatePerQuality = FINIT(767, -16);

FwFloat Float(s64 value) {
    return FINIT(Saturate<s32>(value), 0);
}

s32 Thousandths(FwFloat x) {
    return FINT(FMUL(x, FINIT(1000, 0)));
}

FwFloat PerPixel(const JpeEncRc& rc, s64 bits) {
    return FDIV(Float(bits), Float(rc.num_pixel));
}

s32 PerPicture(const JpeEncRc& rc, FwFloat bitsPerPixel) {
    return FINT(FMUL(bitsPerPixel, Float(rc.num_pixel)));
}

FwFloat QpFor(const RateModel& model, FwFloat bitsPerPixel) {
    return FADD(FMUL(model.a, FLOG2(bitsPerPixel)), model.b);
}

FwFloat BitsPerPixelAt(const RateModel& model, s32 qp) {
    return FPOW2(FDIV(FSUB(Float(qp), model.b), model.a));
}

void init_rc_buf(LeakyBucket& bucket, u32 bitRate, u32 delayMs, s32 bufferLevel) {
    static constexpr s32 kLevelsThatRaiseTheShift[] = {6, 12, 14};
    // Levels 0 to 16 become 2 to 98 percent, so the bucket does not start full. WeightOf relies on
    // that: it divides by the gap between the initial level and the size.
    const s32 percentFull = 6 * bufferLevel + 2;

    bucket.size = Saturate<s32>(u64{delayMs} * (bitRate / kMsPerSecond));
    bucket.initialLevel = Saturate<s32>(s64{bucket.size / 100} * percentFull);
    bucket.level = bucket.initialLevel;
    bucket.shift = static_cast<s32>(
        std::ranges::count_if(kLevelsThatRaiseTheShift, [&](s32 level) { return bufferLevel >= level; }));
    VEN_INFO(kLog, "[%s] init_level:%d", __func__, bucket.initialLevel);
}

// 1 at the initial level, falling to 0 as the bucket fills. Below that level it jumps to 2, and grows from there.
FwFloat WeightOf(const LeakyBucket& bucket) {
    const s64 level = bucket.level;
    // With a size of 100 and an initial level of 50, a level of 75 gives -25 / -50 = 0.5, and a
    // level of 25 gives 2 * (50 - 150) / -50 = 4.
    const s64 excess =
        level >= bucket.initialLevel ? level - bucket.size : 2 * (2 * level - bucket.size - bucket.initialLevel);
    return FMINMAX(kLowestWeight, kHighestWeight, FDIV(Float(excess), Float(s64{bucket.initialLevel} - bucket.size)));
}

s32 alloc_pic_bit(const JpeEncRc& rc) {
    const LeakyBucket& bucket = rc.bucket;
    FwFloat weight = WeightOf(bucket);
    s32 bits = PerPicture(rc, FMUL(rc.model.bitsPerPixel, weight));

    const s32 room = bucket.size - bucket.level;
    // Comparing with bits shifted down means that the shift up below stays under bits and cannot
    // overflow. A room of 1000 with a shift of 2 allows 4000 bits.
    if (room < bits >> bucket.shift) {
        bits = room << bucket.shift;
    }
    // The level later changes by the picture's bits less targetBits, so a smaller picture than
    // this would run the bucket dry. The raise is only partial: with a target of 1000, a level of
    // 400 and a budget of 300, 600 bits are needed, the weight is 0.6 and the budget becomes 390.
    const s32 bitsToStayWet = rc.targetBits - bucket.level;
    if (bitsToStayWet > 0 && bitsToStayWet > bits) {
        weight = FDIV(Float(bitsToStayWet), Float(rc.targetBits));
        const s64 raised = s64{bits} + FINT(FMUL(kHalf, FMUL(Float(bits), weight)));
        bits = fw_util_min(Saturate<s32>(raised), bitsToStayWet);
    }
    // The budget goes into a logarithm in QpFor, so it has to be at least 1. The picture limit
    // comes last and so outranks keeping the bucket from running dry.
    bits = fw_util_max(bits, 1);
    if (rc.maxPictureBits > 0) {
        bits = fw_util_min(bits, rc.maxPictureBits);
    }
    VEN_INFO(kLog, "[%s] pic_bit:%d num_pixel_in_pic:%d weight:%d.%d", __func__, bits, rc.num_pixel,
             DECIMAL_ARGS(weight));
    return bits;
}

s32 FirstQp(const JpeEncRc& rc) {
    if (rc.initialQp > 0 && rc.initialQp < kQpPlusQuality) {
        return rc.initialQp;
    }
    // Inverts the typical line: at 1 bit per pixel the quality comes to about 73, hence a QP of
    // 27. The result may lie outside the QP limits, so the caller clamps it.
    return kQpPlusQuality - FINT(FDIV(FSUB(rc.model.bitsPerPixel, kTypicalRateAtQualityZero), kTypicalRatePerQuality));
}

// The slope follows the error by a normalised gradient step; the offset then goes a quarter of the way to this picture.
void update_rq_model(RateModel& model, FwFloat qp, FwFloat bitsPerPixel) {
    const FwFloat error = FSUB(qp, QpFor(model, bitsPerPixel));
    const FwFloat logRate = FLOG2(bitsPerPixel);
    // Adding 1 keeps the divisor above 0 at 1 bit per pixel, where the logarithm is 0. At 2 bits
    // per pixel the gain is 0.125, so an error of 4 moves the slope by 0.5.
    const FwFloat gain = FDIV(kQuarter, FADD(FMUL(logRate, logRate), kOne));
    model.a = FMINMAX(kLowestA, kHighestA, FADD(model.a, FMUL(FMUL(gain, error), logRate)));

    // Uses the slope just updated, so the two steps cannot be swapped.
    const FwFloat exactB = FSUB(qp, FMUL(model.a, logRate));
    model.b = FADD(FMUL(kThreeQuarters, model.b), FMUL(kQuarter, exactB));
    VEN_INFO(kLog, "[%s] new a %d.%d new b %d.%d", __func__, DECIMAL_ARGS(model.a), DECIMAL_ARGS(model.b));
}

u32 update_rc_buf(JpeEncRc& rc, u32 bits) {
    const s64 error = s64{bits} - rc.targetBits;
    const s64 level = rc.bucket.level + error;
    rc.bucket.level = fw_util_min_max(0, rc.bucket.size, Saturate<s32>(level));
    VEN_INFO(kLog, "[%s] +bit_error %d, buf_level %d", __func__, Saturate<s32>(error), rc.bucket.level);
    // Taken from the level before clamping: a level of 1000, a target of 10000 and 5000 bits give
    // -4000, so the bucket holds 0 and the answer is 500 bytes. A level of 0 or more answers 0.
    return Saturate<u32>(-level) / kBitsPerByte;
}

}  // namespace

void jpe_enc_rc_init(JpeEncRc& rc) {
    rc.pictureCount = 0;
    rc.model.a = kInitialA;
    rc.model.b = kInitialB;
}

void jpe_enc_rc_seq_init(JpeEncRc& rc, const JpeEncRcSeq& sequence, s32 bufferLevel, u32 flags) {
    const u32 bitRate = std::min(sequence.bitRate, kHighestBitRate);
    rc.num_pixel = static_cast<s32>(sequence.width * sequence.height);
    rc.targetBits = Saturate<s32>(MulDiv(bitRate, sequence.frameRateDenominator, sequence.frameRateNumerator));
    rc.averageBitsPerPixel = PerPixel(rc, rc.targetBits);
    rc.minQp = sequence.minQp;
    rc.maxQp = sequence.maxQp;
    rc.initialQp = sequence.initialQp;
    rc.maxPictureBits = Saturate<s32>(u64{sequence.maxPictureBytes} * kBitsPerByte);
    // Frees the first picture of the sequence from the step limit. The learned slope and offset
    // and the picture count carry over.
    rc.previousQp = 0;

    if ((flags & kResetBucket) != 0) {
        init_rc_buf(rc.bucket, bitRate, sequence.initialDelayMs, bufferLevel);
    }
    if ((flags & (kResetBucket | kResetModelRate)) != 0) {
        rc.model.bitsPerPixel = rc.averageBitsPerPixel;
    }
    VEN_INFO(kLog, "[%s] pic_bit:%d, num_pixel_in_pic:%d, enc_bps:%d, avg_bpp %d.%d", __func__, rc.targetBits,
             rc.num_pixel, bitRate, DECIMAL_ARGS(rc.averageBitsPerPixel));
}

PicturePlan jpe_enc_rc_pic_init(JpeEncRc& rc) {
    rc.model.bitsPerPixel = rc.averageBitsPerPixel;
    const s32 budget = alloc_pic_bit(rc);
    const s32 modelQp = FINT(QpFor(rc.model, PerPixel(rc, budget)));

    s32 qp = fw_util_min_max(rc.minQp, rc.maxQp, rc.pictureCount == 0 ? FirstQp(rc) : modelQp);
    if (rc.previousQp != 0) {
        qp = fw_util_min_max(rc.previousQp - kLargestQpStep, rc.previousQp + kLargestQpStep, qp);
        qp = fw_util_min_max(rc.minQp, rc.maxQp, qp);
    }
    rc.previousQp = qp;
    VEN_INFO(kLog, "[%s] qp %d", __func__, qp);
    // If FirstQp or a clamp moved the QP away from the model's, the budget no longer matches it,
    // so the plan holds the bits that the model expects at the QP in use.
    return {qp, qp == modelQp ? budget : PerPicture(rc, BitsPerPixelAt(rc.model, qp))};
}

u32 jpe_enc_rc_pic_end(JpeEncRc& rc, s32 qp, u32 bits) {
    const FwFloat bitsPerPixel = PerPixel(rc, bits);
    VEN_INFO(kLog, "[%s] real_bit:%u qp:%d, bpp %d.%d", __func__, bits, qp, DECIMAL_ARGS(bitsPerPixel));
    update_rq_model(rc.model, Float(qp), bitsPerPixel);
    // Saturates, so that the count cannot come round to 0 and bring FirstQp back into play.
    rc.pictureCount = Saturate<s32>(s64{rc.pictureCount} + 1);
    return update_rc_buf(rc, bits);
}

}  // namespace vemo::jpe
