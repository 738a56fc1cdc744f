// What the engine cannot do. Each check may count on those before it.
#include "base/math.h"
#include "divp/hal/debug.h"
#include "divp/hal/engine.h"

// Refuses the job, with a message in the name of the check, unless the condition holds.
#define DIVP_REQUIRE(condition, ...) \
    do {                             \
        if (!(condition)) {          \
            DIVP_ERROR(__VA_ARGS__); \
            return false;            \
        }                            \
    } while (false)

namespace vemo::divp {
namespace {

using enum DivpPixelFormat;

// In bytes. The rotation engine's address registers are written without their lowest four bits, so
// a looser limit would shift the picture.
constexpr u32 kAddressAlignment = 16;

// In pixels.
constexpr u32 kUnlimited = 65535;
constexpr u32 kSmallestWidth = 16;
// AtFirstWrite() takes 1 from half the height of a flipped frame, and this minimum keeps that from
// wrapping.
constexpr u32 kSmallestHeight = 2;
constexpr u32 kWidestTwoPlaneInput = 4224;
constexpr u32 kWidestTwoPlaneOutput = 4096;
constexpr u32 kSmallestTurned = 16;
constexpr u32 kLargestTurned = 8192;
constexpr u32 kEven = 2;
constexpr u32 kLineAlignment = 16;
constexpr u32 kTileAlignment = 128;

constexpr u32 kStrongestReduction = 4096;

// The pixels that fill 16 bytes in the narrowest plane.
constexpr u32 TurnedPitchAlignment(const Frame& frame) {
    // Planar chroma has half the luma's pitch at one byte a sample, so it takes 32 pixels to fill
    // 16 bytes. Otherwise the first plane decides: 16 pixels for Yuv420Sp, 8 for Yuyv, 4 for
    // Argb8888.
    return frame.IsOneOf({Yuv422Planar, Yuv420Planar}) ? 2 * kAddressAlignment : kAddressAlignment / frame.PixelBytes();
}

bool _HAL_DIVP_CheckInputSrc(const DivpHalInst& job) {
    // The source is unsigned, so one upper bound is enough. Later steps use it as an index into
    // the table of scaler inputs.
    DIVP_REQUIRE(job.source <= kDivpSourceVif, "Error Type (%d)", job.source);
    return true;
}

bool _HAL_DIVP_CheckAddr(const DivpHalInst& job) {
    const auto aligned = [](u32 address) { return IsAligned(address, kAddressAlignment); };
    // With a live source the input addresses are not used and may hold anything.
    if (job.ReadsMemory()) {
        const u32 luma = Raw(job.input.planes[0]);
        const u32 chroma = Raw(job.input.planes[1]);
        // The chroma address counts only for formats with HasTwoPlanes(); for the others it may be
        // left unset.
        DIVP_REQUIRE(!job.input.HasTwoPlanes() || aligned(chroma), "Input C Addr(0x%x) need %d aligned", chroma,
                     kAddressAlignment);
        DIVP_REQUIRE(aligned(luma), "Input Addr(0x%x) need %d aligned", luma, kAddressAlignment);
    }
    const u32 luma = Raw(job.output.planes[0]);
    const u32 chroma = Raw(job.output.planes[1]);
    DIVP_REQUIRE(!job.output.HasTwoPlanes() || aligned(chroma), "Output C Addr(0x%x) need %d aligned", chroma,
                 kAddressAlignment);
    DIVP_REQUIRE(aligned(luma), "Output Addr(0x%x) need %d aligned", luma, kAddressAlignment);
    return true;
}

bool _HAL_DIVP_CheckSize(const DivpHalInst& job) {
    const Frame& in = job.input;
    const Frame& out = job.output;
    if (job.IsQuarterTurn()) {
        // The pitch takes part too, so one comparison at each end covers all three values. Given a
        // list, std::minmax answers copies, so nothing here refers to the temporary list after
        // this line.
        const auto [least, most] = std::minmax({in.width, in.height, in.pitch});
        DIVP_REQUIRE(most <= kLargestTurned, "Size is too large with Rotate. Max=(%dx%d), Input=(%dx%d,%d)",
                     kLargestTurned, kLargestTurned, in.width, in.height, in.pitch);
        DIVP_REQUIRE(least >= kSmallestTurned, "Size is too small with Rotate. Min=(%dx%d), Input=(%dx%d,%d)",
                     kSmallestTurned, kSmallestTurned, in.width, in.height, in.pitch);
        // The limits below are those of the scaler and its DMAs, and a quarter turn goes by the
        // rotation engine's instead.
        return true;
    }

    const u32 widestIn = in.HasTwoPlanes() ? kWidestTwoPlaneInput : kUnlimited;
    const u32 widestOut = out.HasTwoPlanes() ? kWidestTwoPlaneOutput : kUnlimited;
    // The crop has not been checked against the input yet, so its width is tested here as well.
    // Only formats with two planes have a real limit: 4224 going in and 4096 coming out. For the
    // rest it is 65535, the most that a 16-bit width can hold.
    DIVP_REQUIRE(std::max(job.crop.width, in.width) <= widestIn && out.width <= widestOut,
                 "Size is too large. MaxIn=(%dx%d), MaxOut=(%dx%d), Crop=(%dx%d), Input=(%dx%d), Output=(%dx%d)",
                 widestIn, kUnlimited, widestOut, kUnlimited, job.crop.width, job.crop.height, in.width, in.height,
                 out.width, out.height);
    DIVP_REQUIRE(std::min(in.width, out.width) >= kSmallestWidth && std::min(in.height, out.height) >= kSmallestHeight,
                 "Size is too small. Min=(%dx%d), Input=(%dx%d), Output=(%dx%d)", kSmallestWidth, kSmallestHeight,
                 in.width, in.height, out.width, out.height);
    // Only a job that reads memory has an input pitch that matters.
    if (job.ReadsMemory()) {
        DIVP_REQUIRE(std::min(in.pitch, out.pitch) >= kSmallestWidth,
                     "InPitch/OutPitch is out of range. Range=(%d~%d), (%d/%d)", kSmallestWidth, kUnlimited, in.pitch,
                     out.pitch);
    } else {
        DIVP_REQUIRE(out.pitch >= kSmallestWidth, "OutPitch is out of range. Range=(%d~%d), (%d)", kSmallestWidth,
                     kUnlimited, out.pitch);
    }
    return true;
}

bool _HAL_DIVP_CheckCrop(const DivpHalInst& job) {
    const auto [x, y, width, height] = job.crop;
    // One odd value makes the OR of all four odd, so a single test covers them: 0 | 0 | 641 | 480
    // is odd because of the 641. This holds for jobs without a crop as well, as their window is
    // written to the registers too.
    DIVP_REQUIRE(IsAligned(x | y | width | height, kEven), "Crop need %d aligned. (x,y,w,h)=(%d,%d,%d,%d)", kEven, x, y,
                 width, height);
    // A window may touch the far edge: x = 1280 with a width of 640 just fits an input of 1920.
    const bool inside = width != 0 && height != 0 && x + width <= job.input.width && y + height <= job.input.height;
    DIVP_REQUIRE(!job.cropped || inside, "Crop is empty or outside the input. (x,y,w,h)=(%d,%d,%d,%d)", x, y, width,
                 height);
    return true;
}

bool _HAL_DIVP_CheckFmt(const DivpHalInst& job) {
    if (job.IsQuarterTurn()) {
        // These are the formats that RotationFormatOf() can tell apart. Planar ones and Rgb565 are
        // accepted here, though the straight path below refuses them.
        DIVP_REQUIRE(job.input.IsOneOf({Yuyv, Rgb565, Argb8888, Yuv420Sp, Yuv422Sp, Yuv422Planar, Yuv420Planar}),
                     "Format not support with Rotate.");
        return true;
    }
    const auto writable = [](const Frame& frame) {
        return frame.IsPacked422() || frame.IsRgb32() || frame.HasTwoPlanes();
    };
    // Tile can be written but not read, so it is ruled out for the input only.
    DIVP_REQUIRE(writable(job.input) && job.input.format != Tile, "Input format not support.");
    DIVP_REQUIRE(writable(job.output), "Output format not support.");
    return true;
}

bool _HAL_DIVP_CheckAlign(const DivpHalInst& job) {
    const Frame& in = job.input;
    const Frame& out = job.output;
    if (job.IsQuarterTurn()) {
        const u32 unit = TurnedPitchAlignment(in);
        // OR-ing the width and height tests both at once, as for the crop.
        DIVP_REQUIRE(IsAligned(in.width | in.height, kEven) && IsAligned(in.pitch, unit) && IsAligned(out.pitch, unit),
                     "InWidth/InHeight/InPitch/OutPitch need %d/%d/%d/%d aligned with Rotate. (%d/%d/%d/%d)", kEven,
                     kEven, unit, unit, in.width, in.height, in.pitch, out.pitch);
        return true;
    }
    // The input width is held to 16 pixels for each source, the output width only to an even
    // number.
    DIVP_REQUIRE(IsAligned(in.width, kLineAlignment) && IsAligned(out.width, kEven),
                 "InWidth/OutWidth need (%d/%d) aligned. (%d/%d)", kLineAlignment, kEven, in.width, out.width);
    // A tiled output needs eight times the pitch alignment of a linear one.
    const u32 outUnit = out.format == Tile ? kTileAlignment : kLineAlignment;
    DIVP_REQUIRE(IsAligned(out.pitch, outUnit), "OutPitch need %d aligned. (%d)", outUnit, out.pitch);
    DIVP_REQUIRE(!job.ReadsMemory() || IsAligned(in.pitch, kLineAlignment), "InPitch need %d aligned. (%d)",
                 kLineAlignment, in.pitch);
    return true;
}

bool _HAL_DIVP_CheckScaling(const DivpHalInst& job) {
    // Multiplying keeps fractions and a division by 0 out of it. With the smallest output height
    // of 2, an input of 8192 lines passes and one of 8194 is refused.
    const auto reachable = [](const Scaling& scaling) { return scaling.input <= scaling.output * kStrongestReduction; };
    DIVP_REQUIRE(reachable(job.hvsp.horizontal), "H ratio (in/out) can't larger than %d !!!!", kStrongestReduction);
    DIVP_REQUIRE(reachable(job.hvsp.vertical), "V ratio (in/out) can't larger than %d !!!!", kStrongestReduction);
    return true;
}

bool _HAL_DIVP_CheckRotate(const DivpHalInst& job) {
    // Passes all other jobs; the conditions below are about quarter turns only.
    if (!job.IsQuarterTurn()) {
        return true;
    }
    DIVP_REQUIRE(!job.cropped, "Cannot support with Crop");
    // The scaling compared here is the whole of it, so the check has to run before the DDA is
    // given its share.
    DIVP_REQUIRE(!job.hvsp.horizontal.IsOn() && !job.hvsp.vertical.IsOn(), "Cannot support with Scaling");
    DIVP_REQUIRE(!job.mirror && !job.flip, "Cannot support with Mirror/Flip");
    // The rotation engine is given a single format, that of the input, for both sides.
    DIVP_REQUIRE(job.output.format == job.input.format, "Cannot support with Format convert");
    DIVP_REQUIRE(job.ReadsMemory(), "InputSrc must select E_VEMO_DIVP_INPUT_SRC_DRAM");
    return true;
}

}  // namespace

bool HAL_DIVP_CheckLimitation(const DivpHalInst& job) {
    // The chain stops at the first refusal, so a job gets one message. The order matters: the
    // scaling check counts on outputs that the size check has found large enough.
    return _HAL_DIVP_CheckInputSrc(job) && _HAL_DIVP_CheckAddr(job) && _HAL_DIVP_CheckSize(job) &&
           _HAL_DIVP_CheckCrop(job) && _HAL_DIVP_CheckFmt(job) && _HAL_DIVP_CheckAlign(job) &&
           _HAL_DIVP_CheckScaling(job) && _HAL_DIVP_CheckRotate(job);
}

}  // namespace vemo::divp
