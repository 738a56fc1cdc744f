// Constant bit rate. A leaky bucket gives each picture a budget, and a model that learns from the pictures so far,
// QP = a * log2(bits per pixel) + b, turns the budget into a QP. The JPEG quality is 100 - QP.
#pragma once

#include "jpe/rc/soft_float.h"

namespace vemo::jpe {

constexpr s32 kQpPlusQuality = 100;

struct JpeEncRcSeq {
    u32 width;
    u32 height;
    u16 frameRateNumerator;  // not 0
    u16 frameRateDenominator;
    u32 initialDelayMs;
    u32 bitRate;
    u8 initialQp;  // outside 1 to 99, it is estimated
    u8 minQp;
    u8 maxQp;
    u32 maxPictureBytes;  // 0 for no limit

    bool operator==(const JpeEncRcSeq&) const = default;
};

struct RateModel {
    FwFloat a;
    FwFloat b;
    FwFloat bitsPerPixel;
};

// In bits.
struct LeakyBucket {
    s32 level;
    s32 initialLevel;
    s32 size;
    // A budget may be 2^shift times the room that is left.
    s32 shift;
};

struct JpeEncRc {
    s32 num_pixel;
    s32 targetBits;  // of one picture
    FwFloat averageBitsPerPixel;
    RateModel model;
    LeakyBucket bucket;
    s32 minQp;
    s32 maxQp;
    s32 maxPictureBits;
    s32 pictureCount;
    s32 initialQp;
    s32 previousQp;  // 0 for none
};

struct PicturePlan {
    s32 qp;
    s32 bits;
};

enum SequenceFlags : u32 {
    kResetModelRate = 2,
    kResetBucket = 4,  // and the model's rate with it
};

void jpe_enc_rc_init(JpeEncRc& rc);
// `bufferLevel`, from 0 to 16, says how full the bucket starts.
void jpe_enc_rc_seq_init(JpeEncRc& rc, const JpeEncRcSeq& sequence, s32 bufferLevel, u32 flags);
PicturePlan jpe_enc_rc_pic_init(JpeEncRc& rc);
// Answers by how many bytes the picture fell short of keeping the bucket from running dry.
u32 jpe_enc_rc_pic_end(JpeEncRc& rc, s32 qp, u32 bits);

}  // namespace vemo::jpe
