// Local tone mapping works on square boxes, whose brightness it takes from the frame before.
#include <algorithm>
#include <bit>

#include "base/math.h"
#include "ispalgo/iq/hal/vantor6/setters.h"
#include "ispalgo/iq/triggers.h"

namespace vemo::iq {
namespace {

using Exposure = WriterState::Exposure;

// A box of 120 pixels thus gets windows of 40.
constexpr u32 kWindowsPerBox = 3;

// In bank Wdr: there is no frame before this one.
constexpr Flag kFirstFrame{Reg::AtIndex(0), Bit(9)};

// In bank WdrLoc: mantissa << shift, 1024 = 1.
struct RatioField {
    // Keeps the ratio's highest bits, with the lowest dropped when the ratio is too large for it.
    Field<> mantissa;
    Field<> shift;
};

// A ratio takes two registers in a row, so the next one can start two further on.
constexpr RatioField RatioAt(Reg first) {
    return {{first, Bits{0, 11}}, {first.Next(), Bits{0, 1}}};
}

constexpr RatioField kPreviousOverCurrent = RatioAt(Reg::AtIndex(96));
constexpr RatioField kCurrentOverPrevious = RatioAt(Reg::AtIndex(98));

// Picks the smallest shift that lets the ratio fit the mantissa. A ratio of three times the
// mantissa's range gives a quotient of 3, so a shift of 2. If the shift field cannot hold that
// much, the mantissa stops at its maximum instead of wrapping.
void PutRatio(ImageBank bank, const RatioField& field, u32 ratio) {
    const u32 maxMantissa = field.mantissa.Mask();
    const u32 shift = std::min<u32>(std::bit_width(ratio / (maxMantissa + 1)), field.shift.Mask());
    bank.Set(field.mantissa, std::min(ratio >> shift, maxMantissa));
    bank.Set(field.shift, shift);
}

// Exposure is gain times shutter time, in 64 bits because the product can outgrow 32. Twice the
// exposure gives 2 * kUnityGain. A zero divisor counts as 1.
u32 RatioOf(Exposure a, Exposure b) {
    const auto product = [](Exposure exposure) { return u64{exposure.totalGain} * exposure.shutterUs; };
    return Saturate<u32>(DivU64(product(a) * kUnityGain, std::max<u64>(product(b), 1)));
}

// Tells the block by how much the boxes of the frame before are too dark or too bright for this one.
void PutExposureChange(IqContext& ctx, ImageBank bank) {
    const Exposure current{ctx.input->totalGain, ctx.input->shutterUs};
    // Fetches the old exposure and stores the new one in one step, so each run compares with the
    // run before it.
    const Exposure previous = std::exchange(ctx.writer.wdrExposure, current);
    const bool changed = ctx.frameCount != 0 && current != previous;
    PutRatio(bank, kPreviousOverCurrent, changed ? RatioOf(previous, current) : kUnityGain);
    PutRatio(bank, kCurrentOverPrevious, changed ? RatioOf(current, previous) : kUnityGain);
}

// On frame 0 the flag is raised only if the block was off before and is on now. The block is
// requested again so that a later run, with a frame count above 0, clears the flag.
void MarkFirstFrame(IqContext& ctx, ImageBank bank) {
    const u8 enable = ctx.blocks.wdrLoc.current.IQ_WDRLOC_EN;
    if (ctx.frameCount != 0) {
        ctx.writer.wdrWasEnabled = enable != 0;
        bank.Set(kFirstFrame, false);
        return;
    }
    if (!ctx.writer.wdrWasEnabled && enable == 1) {
        bank.Set(kFirstFrame, true);
    }
    RequestBlock(ctx, ENU_WDRLOC);
}

u32 BoxesAlongLongSide(u32 longSide, u32 shortSide, u32 fineness) {
    constexpr u8 kWideFrame[] = {8, 16, 24, 30};
    constexpr u8 kSquarerFrame[] = {4, 8, 16, 24};
    const u32 row = std::clamp<u32>(fineness, 1, std::size(kWideFrame)) - 1;
    // The division truncates: 1920x1080 gives 9 and counts as wide, 1920x1200 gives 10 and does
    // not.
    const bool atLeast16To9 = shortSide * 16 / longSide <= 9;
    return atLeast16To9 ? kWideFrame[row] : kSquarerFrame[row];
}

void IspRegSetWDRLOC_LocalSizeEX(Image image, u16 width, u16 height, u32 fineness, u32 windowsPerBox) {
    constexpr u32 kBoxTimesInverse = 65536;
    constexpr u32 kWindowTimesInverse = 16383;
    // The 1 keeps an empty frame from causing a division by zero.
    const u32 longSide = std::max<u32>({width, height, 1});
    const u32 shortSide = std::min(width, height);
    const u32 alongLong = BoxesAlongLongSide(longSide, shortSide, fineness);
    // Everything below is derived from the size as the register field holds it, so that counts and
    // inverses agree with it. At 1920x1080 and fineness 2, there are 16 boxes of 120 along the
    // width and 9 along the height, and the inverse is 65536 / 120 = 546.
    const u32 box = std::max(AsWritten(IQ_WDRLOC_BOXW, DivRoundUp(longSide, alongLong)), 1);
    // At least one box, because the registers take the count minus one.
    const u32 alongShort = std::max((shortSide + box / 2) / box, 1u);
    const u32 window = std::max(AsWritten(IQ_WDRLOC_WINW, box / windowsPerBox), 1);

    // Despite their names, these two take the size itself.
    image.Put(IQ_WDRLOC_FRAMEW_M1_LOCAL, width);
    image.Put(IQ_WDRLOC_FRAMEH_M1_LOCAL, height);
    image.Put(IQ_WDRLOC_BOX_XNUM_M1, (width >= height ? alongLong : alongShort) - 1);
    image.Put(IQ_WDRLOC_BOX_YNUM_M1, (width >= height ? alongShort : alongLong) - 1);
    image.Put({IQ_WDRLOC_BOXW, IQ_WDRLOC_BOXH}, box);
    image.Put({IQ_WDRLOC_RECI_MW, IQ_WDRLOC_RECI_MH}, kBoxTimesInverse / box);
    image.Put({IQ_WDRLOC_WINW, IQ_WDRLOC_WINH}, window);
    image.Put({IQ_WDRLOC_RECI_WW, IQ_WDRLOC_RECI_WH}, kWindowTimesInverse / window);
}

}  // namespace

void IspRegSetWDRLOC(IqContext& ctx, Image image) {
    const WdrLocRecord& record = ctx.blocks.wdrLoc.current;
    if (record.IQ_WDRLOC_EN == 1) {
        IspMLoadSetWDRLOC(ctx);
    }
    // Sizes, flag and exposure are written even with the block off, which keeps the remembered
    // state current.
    IspRegSetWDRLOC_LocalSizeEX(image, ctx.input->width, ctx.input->height, record.IQ_WDRLOC_BOXNUM, kWindowsPerBox);
    MarkFirstFrame(ctx, image[BankId::Wdr]);
    PutExposureChange(ctx, image[BankId::WdrLoc]);
}

}  // namespace vemo::iq
