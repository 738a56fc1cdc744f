// The picture controls of a device, its gamma, and the PQ bin.
#include <algorithm>

#include "base/byte_reader.h"
#include "base/registers.h"
#include "disp/debug.h"
#include "disp/hal/color.h"
#include "disp/hal/kace.h"
#include "disp/hal/names.h"
#include "disp/hal/picture.h"
#include "disp/hal/pq_bin.h"
#include "disp/hal/pq_display.h"
#include "disp/hal/vantor6/queries.h"

namespace vemo::disp {
namespace {

// Handles a device's picture requests in two steps. The GetInfo functions check a request, and
// those for VGA, HDMI, LCD, colour temperature and gamma also keep it in the state behind
// ctx.Device(). The Set functions then pass it on to the picture, colour, gamma and PQ code
// without checking it again, so they rely on an accepted GetInfo before them. SetColorTemp and
// SetGamma work from the kept state, the others from the parameter they are given. The Read
// functions return the kept copy.
constexpr s32 kNeutralGain = 50;
constexpr u32 kSaturatingGain = 255;  // takes any trim to its top

// A PQ value packs two ids: 0x00010005 selects source 5 for device 1.
constexpr Bits kPqSource{0, 15};
constexpr Bits kPqDevice{16, 31};  // also the panel

// Keeps a request only if its matrix has a YUV to RGB conversion. A refused one leaves the earlier
// settings in place, so the Read functions go on returning the last accepted request.
template <typename Param>
bool Store(const Param& param, Param& kept, Caller caller = {}) {
    const u32 matrix = param.csc.matrix;
    if (!YuvToRgbFor(matrix)) {
        VEMO_ERROR_AS(caller, "%s %d, Not Support %s\n", CscMatrixName(matrix));
        return false;
    }
    kept = param;
    return true;
}

// The values are converted before anything is set, so a failed conversion leaves the picture as it
// was. The result tells SetVgaParam whether to go on to the DAC trim.
bool ApplyControls(const Ctx& ctx, const VemoDispCsc& csc, u32 sharpness) {
    const std::optional<PictureValues> values = HalDispPictureIfTransNonLinear(ctx, csc, sharpness);
    if (!values) {
        DISP_ERROR("%s %d, Trans NonLiear Fail\n");
        return false;
    }
    HalDispPictureIfSetConfig(csc.matrix, *values, ctx);
    return true;
}

// The arrays only grow.
bool MakeRoom(GammaCurves& gamma, u16 entryCount) {
    for (Buffer<u8>& channel : gamma.channels) {
        if (channel.size() >= entryCount) {
            continue;
        }
        // The old curve is not carried over; GetInfoGamma fills all three channels afterwards.
        channel = Buffer<u8>(entryCount);
        if (!channel) {
            // This channel is now empty while earlier ones may already be replaced. A count of 0
            // makes SetGamma copy nothing from them.
            gamma.entryCount = 0;
            return false;
        }
    }
    return true;
}

// This is a view of the caller's memory, not a copy, so it must not outlive that memory.
std::span<const u8> BytesOf(const VemoDispPqConfig& config) {
    return {static_cast<const u8*>(config.data), config.size};
}

// Needs four readable bytes, which CheckPqValue ensures by demanding exactly that size.
u32 ValueOf(const VemoDispPqConfig& config) {
    return ByteReader(BytesOf(config)).Le32();
}

QueryResult CheckPqBin(const VemoDispPqConfig& config, Printer printer) {
    // Null and empty data are refused first, so that IsSoundPqBin has bytes to look at.
    if (config.data == nullptr || config.size == 0) {
        VEMO_ERROR_THROUGH(printer, "pData=%p, Size:%d\n", config.data, config.size);
        return QueryResult::ConfigError;
    }
    if (!IsSoundPqBin(BytesOf(config))) {
        VEMO_ERROR_THROUGH(printer, "PQ Bin does not fit in its Size:%d\n", config.size);
        return QueryResult::ConfigError;
    }
    return QueryResult::Accepted;
}

QueryResult CheckPqValue(const VemoDispPqConfig& config, Printer printer) {
    if (config.data == nullptr || config.size != sizeof(u32)) {
        VEMO_ERROR_THROUGH(printer, "Data Size(%d) is not correct:%x", config.size, config.flag);
        return QueryResult::ConfigError;
    }
    const u32 value = ValueOf(config);
    DISP_TRACE(kTraceColor, "%s %d, Data:%x\n", value);
    // The upper half picks the device whose picture SelectPqSource changes, so it has to pass as a
    // picture device. The value of a PROCESS request is only compared with zero and needs no such
    // check.
    if (config.flag == VEMO_DISP_PQ_SET_SRC_ID && !CheckPictureDevice(kPqDevice.Get(value))) {
        return QueryResult::ConfigError;
    }
    return QueryResult::Accepted;
}

void SelectPqSource(u32 value) {
    const u32 deviceId = kPqDevice.Get(value);
    HalDispHpqSetSrcId(static_cast<u16>(kPqSource.Get(value)));
    HalDispHpqSetPnlId(static_cast<u16>(deviceId));
    // The lookup takes no arguments, so the source and the panel must be selected before it. If it
    // finds no picture data, the device keeps its previous PQ configuration.
    if (const std::optional picture = __HalDispIfGetPictureDataFromPq()) {
        HalDispPictureIfSetPqConfig(deviceId, *picture);
    }
}

}  // namespace

QueryResult GetInfoVgaParam(const Ctx& ctx, const VemoDispVgaParam& param) {
    if (!Store(param, ctx.Device().vga)) {
        return QueryResult::ConfigError;
    }
    const VemoDispCsc& csc = param.csc;
    DISP_TRACE(kTraceHal,
               "%s %d, CtxId:%d, DevId:%d, Matrix:%s, Luma:%d, Contrast:%d, Hue:%d, Sat:%d, Gain:%d Sharp:%d\n",
               ctx.index, ctx.DeviceId(), CscMatrixName(csc.matrix), csc.luma, csc.contrast, csc.hue, csc.saturation,
               param.gain, param.sharpness);
    return QueryResult::Accepted;
}

void SetVgaParam(const Ctx& ctx, const VemoDispVgaParam& param) {
    if (ApplyControls(ctx, param.csc, param.sharpness)) {
        // A gain of 50 leaves the trim alone, 80 raises it by 30, and 1000 is capped to 255 and
        // raises it by 205. The cap comes before the cast because a huge unsigned gain would
        // otherwise turn negative.
        OffsetDacTrim(static_cast<s32>(std::min(param.gain, kSaturatingGain)) - kNeutralGain);
    }
}

QueryResult GetInfoHdmiParam(const Ctx& ctx, const VemoDispPictureParam& param) {
    if (!Store(param, ctx.Device().hdmi)) {
        return QueryResult::ConfigError;
    }
    const VemoDispCsc& csc = param.csc;
    DISP_TRACE(kTraceHal, "%s %d, CtxId:%d, DevId:%d, Matrix:%s, Luma:%d, Contrsat:%d, Hue:%d, Sat:%d, Sharp:%d\n",
               ctx.index, ctx.DeviceId(), CscMatrixName(csc.matrix), csc.luma, csc.contrast, csc.hue, csc.saturation,
               param.sharpness);
    return QueryResult::Accepted;
}

QueryResult GetInfoLcdParam(const Ctx& ctx, const VemoDispPictureParam& param) {
    if (!Store(param, ctx.Device().lcd)) {
        return QueryResult::ConfigError;
    }
    const VemoDispCsc& csc = param.csc;
    DISP_TRACE(kTraceHal, "%s %d, CtxId:%d, DevId:%d, Matrix:%s, Luma:%d, Contrast:%d, Hue:%d, Sat:%d, Sharp:%d\n",
               ctx.index, ctx.DeviceId(), CscMatrixName(csc.matrix), csc.luma, csc.contrast, csc.hue, csc.saturation,
               param.sharpness);
    return QueryResult::Accepted;
}

// Takes the parameter type that HDMI and LCD share. There is no DAC gain in it, so a failed
// conversion has nothing further to hold back and the result is dropped.
void SetPictureParam(const Ctx& ctx, const VemoDispPictureParam& param) {
    ApplyControls(ctx, param.csc, param.sharpness);
}

// Returns the last request that Store accepted; nothing is read back from the hardware.
QueryResult ReadVgaParam(const Ctx& ctx, VemoDispVgaParam& param) {
    param = ctx.Device().vga;
    const VemoDispCsc& csc = param.csc;
    DISP_TRACE(kTraceHal, "%s %d, Matrix:%s, Luma:%d, Contrast:%d, Hue:%d, Sat:%d, Gain:%d Sharp:%d\n",
               CscMatrixName(csc.matrix), csc.luma, csc.contrast, csc.hue, csc.saturation, param.gain, param.sharpness);
    return QueryResult::Accepted;
}

QueryResult ReadHdmiParam(const Ctx& ctx, VemoDispPictureParam& param) {
    param = ctx.Device().hdmi;
    const VemoDispCsc& csc = param.csc;
    DISP_TRACE(kTraceHal, "%s %d, Matrix:%s, Luma:%d, Contrsat:%d, Hue:%d, Sat:%d, Sharp:%d\n",
               CscMatrixName(csc.matrix), csc.luma, csc.contrast, csc.hue, csc.saturation, param.sharpness);
    return QueryResult::Accepted;
}

QueryResult ReadLcdParam(const Ctx& ctx, VemoDispPictureParam& param) {
    param = ctx.Device().lcd;
    const VemoDispCsc& csc = param.csc;
    DISP_TRACE(kTraceHal, "%s %d, Matrix:%s, Luma:%d, Contrast:%d, Hue:%d, Sat:%d, Sharp:%d\n",
               CscMatrixName(csc.matrix), csc.luma, csc.contrast, csc.hue, csc.saturation, param.sharpness);
    return QueryResult::Accepted;
}

// Has nothing to check, so it accepts whatever it is given.
QueryResult GetInfoColorTemp(const Ctx& ctx, const VemoDispColorTemp& temperature) {
    ctx.Device().colorTemp = temperature;
    DISP_TRACE(kTraceColor, "%s %d, CtxId:%d, DevId:%d, Offset(%x %x %x) Color(%x %x %x]\n", ctx.index, ctx.DeviceId(),
               temperature.redOffset, temperature.greenOffset, temperature.blueOffset, temperature.redGain,
               temperature.greenGain, temperature.blueGain);
    return QueryResult::Accepted;
}

void SetColorTemp(const Ctx& ctx) {
    const VemoDispColorTemp& temperature = ctx.Device().colorTemp;
    const Rgb gain{static_cast<u8>(temperature.redGain), static_cast<u8>(temperature.greenGain),
                   static_cast<u8>(temperature.blueGain)};
    HalDispColorAdjustVideoRGB(ColorIdOf(ctx.DeviceId()), gain, ctx);
}

QueryResult GetInfoGamma(const Ctx& ctx, const VemoDispGammaParam& param) {
    const std::array given{param.red, param.green, param.blue};
    // Only a curve that is switched on must have the full number of points. A request that
    // switches gamma off may bring another count, and with a count of 0 its tables may be null.
    if (param.enable != 0 && param.entryCount != VEMO_DISP_GAMMA_POINTS) {
        DISP_ERROR("%s %d, Gamma EntryNum:%d != %d\n", param.entryCount, VEMO_DISP_GAMMA_POINTS);
        return QueryResult::ConfigError;
    }
    if (param.entryCount != 0 && std::ranges::count(given, nullptr) != 0) {
        DISP_ERROR("%s %d, Gamma Table is Null\n");
        return QueryResult::ConfigError;
    }
    GammaCurves& gamma = ctx.Device().gamma;
    // Room is made only after all checks, so a badly formed request leaves the kept curves
    // untouched.
    if (!MakeRoom(gamma, param.entryCount)) {
        DISP_ERROR("%s %d, Alloc Memory Fail\n");
        return QueryResult::ConfigError;
    }
    for (size_t channel = 0; channel < given.size(); ++channel) {
        std::copy_n(given[channel], param.entryCount, gamma.channels[channel].data());
    }
    gamma.entryCount = param.entryCount;
    gamma.enable = param.enable != 0;
    return QueryResult::Accepted;
}

void SetGamma(const Ctx& ctx) {
    const GammaCurves& gamma = ctx.Device().gamma;
    // The kept count can exceed the table when gamma was switched off with a longer curve, so it
    // is capped here.
    const size_t points = std::min<size_t>(gamma.entryCount, VEMO_DISP_GAMMA_POINTS);
    // The points start at zero, so whatever a short or empty curve does not fill stays zero.
    KaceGammaConfig config{.update = true, .enable = gamma.enable, .points{}};
    for (size_t channel = 0; channel < config.points.size(); ++channel) {
        std::copy_n(gamma.channels[channel].data(), points, config.points[channel].begin());
    }
    HalDispKaceSetGammaConfig(config, ctx);
}

QueryResult GetInfoPqSet(const Ctx& ctx, const VemoDispPqConfig& config) {
    DISP_TRACE(kTraceColor, "%s %d, Flag: %s\n", PqFlagName(config.flag));
    switch (config.flag) {
    case VEMO_DISP_PQ_LOAD_BIN:
        return CheckPqBin(config, ctx.printer);
    case VEMO_DISP_PQ_SET_SRC_ID:
    case VEMO_DISP_PQ_PROCESS:
        return CheckPqValue(config, ctx.printer);
    // Refusing unknown flags here is what lets SetPq treat whatever is neither LOAD_BIN nor
    // SET_SRC_ID as PROCESS.
    default:
        VEMO_ERROR_THROUGH(ctx.printer, "UnSupport Flag:%x", config.flag);
        return QueryResult::ConfigError;
    }
}

void SetPq(const Ctx& ctx, const VemoDispPqConfig& config) {
    if (config.flag == VEMO_DISP_PQ_LOAD_BIN) {
        HalDispHpqLoadBin(BytesOf(config));
    } else if (config.flag == VEMO_DISP_PQ_SET_SRC_ID) {
        SelectPqSource(ValueOf(config));
    } else if (ValueOf(config) != 0) {
        // A PROCESS value of 0 does nothing. Otherwise the setting is loaded first, so that the
        // picture step after it works with the new one.
        HalDispHqpLoadSetting();
        HalDispPictureIfApplyPqConfig(ctx);
    }
}

}  // namespace vemo::disp
