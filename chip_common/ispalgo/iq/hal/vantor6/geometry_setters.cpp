// The fields that fit the shading corrections and the defect list to the frame's size and orientation.
#include <algorithm>
#include <bit>
#include <numeric>

#include "ispalgo/iq/hal/vantor6/setters.h"
#include "ispalgo/iq/hal/writer.h"

namespace vemo::iq {
namespace {

// Turns the gain tables in the record itself, so they must come in upright each time. Mirroring
// the same record twice would cancel out.
void IspRegSetALSC_MirrorFlip(IqContext& ctx) {
    if (ctx.orientation.Upright()) {
        return;
    }
    AlscRecord& record = ctx.blocks.alsc.current;
    for (auto* gains : {&record.IQ_ALSC_R_GAIN_TABLE, &record.IQ_ALSC_G_GAIN_TABLE, &record.IQ_ALSC_B_GAIN_TABLE}) {
        // The source has to be a copy, because the turned table is written over the original.
        ctx.scratch = *gains;
        IspRegSetALSC_MirrorFlipTbl(ctx.scratch, *gains, ctx.orientation, ctx.grid);
    }
}

// One side of the grid.
struct Axis {
    u32 points;
    std::span<const u8> spacings;

    // The grid's length over the frame's, 1024 = 1.
    u32 ScaleFor(u32 framePixels) const {
        constexpr u32 kPixelsPerSpacing = 16;
        // There is one spacing fewer than points, and points must be at least 1. With 31 points
        // and spacings of 4, the length is 30 * 4 * 16 = 1920, which gives 1024 for a frame of
        // 1920 pixels and 2048 for one of 960.
        const u32 length = std::accumulate(spacings.begin(), spacings.begin() + points - 1, 0u) * kPixelsPerSpacing;
        return length * kUnityGain / std::max(framePixels, 1u);
    }
};

}  // namespace

void IspRegSetLSC(IqContext& ctx, Image image) {
    // The shift brings the squared distance of the corners into the range of the gain tables.
    constexpr s32 kTableBits = 9;
    constexpr s32 kMaxShift = 31;
    // A shift in the tuning data means that the centre was tuned as well, so all three fields are
    // kept.
    if (ctx.blocks.lsc.current.IQ_LSC_SHIFT != 0) {
        return;
    }
    const u32 x = ctx.input->width / 2;
    const u32 y = ctx.input->height / 2;
    // For 1920 x 1080 the sum is 960 * 960 + 540 * 540 = 1213200, which takes 21 bits, so the
    // shift is 12 and the corner lands at 296, below 512.
    const s32 cornerBits = std::bit_width(u64{x} * x + u64{y} * y);
    image.Put(IQ_LSC_CENTER_X, x);
    image.Put(IQ_LSC_CENTER_Y, y);
    image.Put(IQ_LSC_SHIFT, std::clamp(cornerBits - kTableBits, 0, kMaxShift));
}

void IspRegSetALSC(IqContext& ctx, Image image) {
    const AlscRecord& record = ctx.blocks.alsc.current;
    if (record.IQ_ALSC_EN == 1) {
        // Turned before the load, so that gains taken from the record already match the
        // orientation.
        IspRegSetALSC_MirrorFlip(ctx);
        IspMLoadSetALSC(ctx);
    }

    Axis across{ctx.grid.columns, record.IQ_ALSC_DEL_X_LUT};
    Axis down{ctx.grid.rows, record.IQ_ALSC_DEL_Y_LUT};
    if (ctx.orientation.Transposed()) {
        // The columns of a transposed grid are the rows of the tuned one. Everything below, the
        // spacing registers included, has to use the swapped axes; the record keeps its own order.
        std::swap(across, down);
        WriteRegs(*ctx.shadow, across.spacings.data(), IQ_ALSC_DEL_X_LUT);
        WriteRegs(*ctx.shadow, down.spacings.data(), IQ_ALSC_DEL_Y_LUT);
    }
    image.Put(IQ_ALSC_PORTRAIT_EN, ctx.orientation.Transposed());
    image.Put(IQ_ALSC_GTBL_WIDTH_M1, across.points - 1);
    image.Put(IQ_ALSC_GTBL_HEIGHT_M1, down.points - 1);
    image.Put(IQ_ALSC_GTBL_PITCH, across.points);
    image.Put(IQ_ALSC_SCALE_X, across.ScaleFor(ctx.input->width));
    image.Put(IQ_ALSC_SCALE_Y, down.ScaleFor(ctx.input->height));
}

void IspRegSetSDC(IqContext& ctx, Image image) {
    if (ctx.blocks.sdc.current.IQ_SDC_EN == 1) {
        IspMLoadSetSDC(ctx);
    }
    // The end is the last pixel inside the frame, 1919 for a width of 1920. It is written even
    // when the correction is off.
    image.Put(IQ_SDC_CROP_X_END, ctx.input->width - 1);
    image.Put(IQ_SDC_CROP_Y_END, ctx.input->height - 1);
}

}  // namespace vemo::iq
