/*
 * Gathers what AE, AWB and IQ need to know about a frame into the channel's own input records.
 * Results cross over here: AWB is told AE's brightness and luma, and IQ is told the exposure from
 * AE and the gains and matrix from AWB, so each fill sees whatever the earlier algorithms last
 * stored. The records point to the channel's statistics and control data instead of copying them,
 * so those must outlive any use of the record.
 */
#include "ispmid/drv/algorithm_inputs.h"

#include "base/math.h"

namespace vemo::ispmid {
namespace {

// Given to IQ as both the sensor's and the chip's temperature; neither is measured here.
constexpr u32 kAssumedCelsius = 36;
constexpr u32 kIqGridBlocks = 16;
constexpr AwbSampling kBrightSampling{4, 2};
constexpr AwbSampling kDarkSampling{10, 8};

// The first match wins, so the order matters: an RGB-IR channel that also runs HDR is reported as
// RGB-IR. Sensor HDR is reported only when the channel itself is not in HDR.
IqPipeMode PipeModeOf(const ChData& data) {
    if (data.IsSimpleBayer()) {
        return IQ_PIPE_YUV;
    }
    if (IspMid_IsRGBIRType(data.inOut.rgbIrFormat)) {
        return IQ_PIPE_RGBIR;
    }
    if (data.IsHdr()) {
        return IQ_PIPE_HDR;
    }
    return IspMid_IsHdrType(data.inOut.hdrType) ? IQ_PIPE_SENSOR_HDR : IQ_PIPE_LINEAR;
}

// Both gains count in units of kUnityGain, so the product is divided by it once: twice unity on
// each side gives four times unity. The product is taken in 64 bits, half a unit is added to round
// to nearest, and a result too large for 32 bits is saturated.
u32 TotalGainOf(const AeExposureValues& exposure) {
    return Saturate<u32>((u64{exposure.sensorGain} * exposure.ispGain + kUnityGain / 2) / kUnityGain);
}

}  // namespace

// The pipe is checked first, so a sensor with two of each control still gives AE_HDR_NONE in a
// mode without an HDR pipe. Combinations not listed, such as one gain and one shutter, also give
// AE_HDR_NONE.
u8 CameraIspAlgo_GetAeHdrModeBySensorGainShutter(const SensorExposureTiming& timing, ChannelMode mode) {
    constexpr u8 kSharedShutter = 3;
    const u32 gains = timing.gainControlCount;
    const u32 shutters = timing.shutterControlCount;
    if (!IspMid_IsEnableHdrPipe(mode)) {
        return AE_HDR_NONE;
    }
    if (gains == 2 && shutters == 2) {
        return AE_HDR_INDEPENDENT;
    }
    if (gains == 1 && shutters == 2) {
        return AE_HDR_SHARED_GAIN;
    }
    return gains == 2 && shutters == 1 ? kSharedShutter : u8{AE_HDR_NONE};
}

// AE writes its output to the same result that is read here, so the exposures and luma passed in
// are those of the run before.
AeInputParam& FillAeInput(ChData& data) {
    const IspStatisBufInfo& areas = data.statistics.areas;
    const AeOutputParam& result = data.ae.result;
    AeInputParam& input = data.algoInput.ae;
    input = {
        .size = sizeof(AeInputParam),
        .histogram = static_cast<const u16*>(areas.histogram0),
        .irHistogram = static_cast<const u16*>(areas.rgbIr),
        .gridWidth = data.inOut.aeParam.blocksAcross,
        .gridHeight = data.inOut.aeParam.blocksDown,
        .statistics = static_cast<const IspAeBlock*>(areas.ae),
        .fNumber = result.fNumber,
        .longExposure = result.longExposure,
        .shortExposure = result.shortExposure,
        .previousLuma = result.luma,
        .hdrKind = CameraIspAlgo_GetAeHdrModeBySensorGainShutter(data.plane.exposureTiming, data.mode),
        .control = &data.ae.control,
    };
    return input;
}

// Sets fields one at a time, unlike the other two, so the initial gains that StartAwb adds survive
// later calls.
AwbInputParam& FillAwbInput(ChData& data) {
    const IspStatisBufInfo& areas = data.statistics.areas;
    const IspAwbWinParam& grid = data.inOut.awbParam;
    AwbInputParam& input = data.algoInput.awb;
    input.size = sizeof input;
    input.frameCount = static_cast<u32>(data.frameCount);
    input.bv = data.ae.result.bv;
    input.luma = data.ae.result.luma;
    input.shadingColorTemp = data.iq.Current().shadow.iqInfo.shadingColorTemp;
    input.hdr = data.IsHdr();
    input.settings = {{1, 1}, data.CropSize().width, data.CropSize().height, grid.blocksAcross, grid.blocksDown};
    input.brightSampling = kBrightSampling;
    input.darkSampling = kDarkSampling;
    input.statistics = static_cast<const IspAwbBlock*>(areas.awb);
    input.hdrStatistics = data.IsHdr() ? static_cast<const IspAwbBlock*>(areas.awbHdr) : nullptr;
    input.control = &data.awb.control;
    return input;
}

// Replaces the whole record, so anything a caller changes in it, as StartIq does, lasts only until
// the next call.
IqInputParam& FillIqInput(ChData& data) {
    const AeOutputParam& ae = data.ae.result;
    const AwbOutputParam& awb = data.awb.result;
    IqInputParam& input = data.algoInput.iq;
    input = {
        .size = sizeof input,
        .frameCount = static_cast<u32>(data.frameCount),
        .brightness = ae.bv,
        .ispGain = ae.longExposure.ispGain,
        .shortIspGain = ae.shortExposure.ispGain,
        .totalGain = TotalGainOf(ae.longExposure),
        .shutterUs = ae.longExposure.shutterUs,
        .sensorTemperature = kAssumedCelsius,
        .chipTemperature = kAssumedCelsius,
        .colorTemp = awb.colorTemp,
        .awbGainR = awb.gains.r,
        .awbGainG = awb.gains.gr,
        .awbGainB = awb.gains.b,
        .awbUnityGain = kUnityGain,
        .width = data.CropSize().width,
        .height = data.CropSize().height,
        .blockColumns = kIqGridBlocks,
        .blockRows = kIqGridBlocks,
        .gammaPosition = ae.gammaBlendPlus1,
        .pipeMode = PipeModeOf(data),
        .aeStatistics = static_cast<const u8*>(data.statistics.areas.ae),
        .control = &data.iq.Current().control,
        .awbMatrixValid = awb.matrixValid,
        .noise = &data.iq.noise,
        .hdrAlignment = data.iq.hdrAlignment.data(),
    };
    // Has to follow the assignment above, which resets the matrix along with the rest.
    std::ranges::copy(awb.matrix, input.awbMatrix);
    return input;
}

// StartIq calls this after IqInit, which is handed the same shadow, so that AWB's gains are the
// ones left there.
void StoreWhiteBalance(ChData& data) {
    const AwbGains& gains = data.awb.result.gains;
    data.iq.Current().shadow.registers.whiteBalance = {
        .r = {gains.r}, .gr = {gains.gr}, .b = {gains.b}, .gb = {gains.gb}, .unityMode = data.IsHdr()};
}

}  // namespace vemo::ispmid
