/*
 * Runs one frame of exposure, white balance and image-quality work, passing results from step to
 * step through the channel's state. CameraIspAlgo_UpdateIQ is the per-frame path: it picks the
 * slots to write, runs AE and AWB, puts the gains into the current IQ set, runs the engine and
 * then saves the black levels and metadata. The cadence decides which steps run on a frame, so
 * CameraIsp_3A_FrameCntInit must have set it first; a period of zero would make Cadence::Hits
 * divide by zero.
 */
#include "ispmid/drv/algorithms.h"

#include "ispmid/drv/algorithm_inputs.h"
#include "ispmid/drv/frame_meta.h"
#include "ispmid/drv/handler.h"
#include "ispmid/drv/input.h"
#include "ispmid/drv/scheduling.h"

namespace vemo::ispmid {
namespace {

constexpr u32 kDebugGainShift = 6;
constexpr u32 kEngine = 0;

constexpr u32 kCadencePeriod = 3;
// Bit n of a mask stands for the frames whose count modulo the period is n.
constexpr u32 kEveryFrame = 0b111;
constexpr u32 kFirstOfPeriod = 0b001;
constexpr u32 kLastOfPeriod = 0b100;
constexpr u32 kAwbRelaxFrame = 5;

void SetSensorFrameRate(const ChData& data, u32 fps) {
    if (!g_nIspSkipFuncFlag.Has(kSkipSensor)) {
        DrvSensorSetFPS(data.Pad(), fps);
        DrvSensorAeNotify(static_cast<u32>(CameraIsp_GetVifChBySensorId(data.sensorId)), kSensorAeChanged);
    }
}

// With the sensor at 30 and a request for 15, 30 is remembered and 15 is set. The next frame reads
// 15 and changes nothing. Once the request drops to 0, the sensor goes back to 30, and the
// exchange clears the memory so that this happens once.
void FollowFrameRateRequest(ChData& data, u32 sensorRate) {
    AeState& ae = data.ae;
    const u32 wanted = ae.result.frameRateRequest;
    if (wanted != 0 && wanted != sensorRate) {
        ae.rateBeforeRequest = sensorRate;
        SetSensorFrameRate(data, wanted);
    } else if (wanted == 0 && ae.rateBeforeRequest != 0) {
        SetSensorFrameRate(data, std::exchange(ae.rateBeforeRequest, 0));
    }
}

void CameraIspAlgo_DoAe(ChData& data) {
    // Filled before the check, so the input is also refreshed while the caller runs its own AE.
    AeInputParam& input = FillAeInput(data);
    if (data.control.Has(kControlAe) && !data.custom.Has(kCustomAe) && data.ae.context) {
        DrvSensorGetFPS(data.Pad(), &input.frameRate);
        DoAe(data.ae.context.Get(), &input, &data.ae.result);
        CameraIsp_SensorShutterGainCompensation(data);
        FollowFrameRateRequest(data, input.frameRate);
    }
    DrvIsp_SaveDebugValue(Isp(), static_cast<u16>(data.ae.result.longExposure.sensorGain >> kDebugGainShift));
}

void CameraIspAlgo_DoAwb(ChData& data) {
    AwbInputParam& input = FillAwbInput(data);
    if (data.control.Has(kControlAwb) && !data.custom.Has(kCustomAwb) && data.awb.context) {
        DoAwb(data.awb.context.Get(), &input, &data.awb.result);
    }
}

// Shared by both engine entries, which differ only in `run`. The gain check only logs; the run
// goes on with the same gains.
void RunEngine(ChData& data, s32 (*run)(IqContext*, IqInputParam*, IspShadow*), const char* caller) {
    const AwbGains& gains = data.awb.result.gains;
    if (std::max({gains.r, gains.gr, gains.gb, gains.b}) >= kAwbGainLimit) {
        ISP_INFO("[%s] Gain out of range\n", caller);
    }
    StoreWhiteBalance(data);
    IqInputParam& input = FillIqInput(data);
    if (data.control.Has(kControlIq) && data.iq.context) {
        run(data.iq.context.Get(), &input, &data.iq.Current().shadow);
    }
}

void CameraIspAlgo_DoIq(ChData& data) {
    RunEngine(data, DoIq, __func__);
}

void CameraIspAlgo_DoIqPerFrame(ChData& data) {
    RunEngine(data, DoIqPerFrame, __func__);
}

void TakeSnapshot(IqState& iq) {
    iq.snapshots[iq.snapshotIndex] = iq.Current().shadow.obc;
}

template <size_t kCount>
void MergeMarks(u8 (&marks)[kCount], const u8 (&others)[kCount]) {
    for (size_t index = 0; index < kCount; ++index) {
        marks[index] |= others[index];
    }
}

// The engine writes only what has changed, so the next set starts as a copy. It takes over the marks of every set,
// since a set may be passed over and never applied.
void CameraSwitchToNextIqPerFrameIndex(IqState& iq) {
    // This reference stays on the old set when the index moves, so the last line copies old to
    // new. Index 2 wraps to 0.
    IqSet& current = iq.Current();
    for (const IqSet& set : iq.sets) {
        MergeMarks(current.shadow.dirty, set.shadow.dirty);
        MergeMarks(current.shadow.mload.changed, set.shadow.mload.changed);
    }
    iq.setIndex = (iq.setIndex + 1) % iq.sets.size();
    iq.Current() = current;
}

}  // namespace

void CameraIsp_3A_FrameCntInit(ChData& data) {
    const SensorExposureTiming& timing = data.plane.exposureTiming;
    // The faster control waits for the slower one. A shutter delay of 2 and a gain delay of 1 give
    // extra delays of 0 and 1, and a digital gain delay of 1.
    const u32 slowest = std::max(timing.shutterDelay, timing.gainDelay);
    data.cadence = {
        .period = kCadencePeriod,
        .aeMask = kEveryFrame,
        .awbMask = kEveryFrame,
        .iqMask = kFirstOfPeriod,
        .awbRelaxFrame = kAwbRelaxFrame,
        .shutterDelay = slowest - timing.shutterDelay,
        .gainDelay = slowest - timing.gainDelay,
        // In real time the ISP takes a write one frame after it was made.
        .digitalGainDelay = slowest != 0 ? slowest - 1 : 1,
        .imageDelay = 1,
    };
    data.history = {};
    data.rate.windowStartCount = 0;
    data.rate.submissions = 0;
}

void PrepareFirstImages(ChData& data) {
    IqState& iq = data.iq;
    CameraIspAlgo_DoIq(data);
    TakeSnapshot(iq);
    // The gains must be in the current set before it is copied to the others.
    CameraIspAlgo_RefreshIqGainData(data);
    for (IqSet& set : iq.sets) {
        if (&set != &iq.Current()) {
            set = iq.Current();
        }
    }
}

void ReadFrameEstimates(ChData& data) {
    DrvIsp_HDRReadDynamicAlign(Isp(), kEngine, data.iq.hdrAlignment.data());
    // Without a noise area, or with the control off, the previous estimate stays.
    if (const void* noise = data.statistics.areas.noise; noise != nullptr && data.control.Has(kControlNoiseEstimate)) {
        DrvIsp_DNRReadIQNoiseEst(Isp(), kEngine, &data.iq.noise, noise);
    }
}

void CameraIspAlgo_UpdateIQ(ChData& data) {
    Cadence& cadence = data.cadence;
    const u64 frame = data.frameCount;
    // AWB runs on frames 0 to 4, then only where the count modulo 3 is 2: frames 5, 8, 11.
    if (frame >= cadence.awbRelaxFrame) {
        cadence.awbMask = kLastOfPeriod;
    }

    IqState& iq = data.iq;
    const bool runsIq = cadence.Hits(cadence.iqMask, frame);
    if (data.IsFrameMode()) {
        // Moves on only for a frame that runs the full engine (0, 3, 6), and before the gains and
        // the engine write to the current set. In real time both indices stay where they are.
        if (runsIq) {
            CameraSwitchToNextIqPerFrameIndex(iq);
        }
        iq.snapshotIndex = (iq.snapshotIndex + 1) % iq.snapshots.size();
    }

    if (cadence.Hits(cadence.aeMask, frame)) {
        CameraIspAlgo_DoAe(data);
    }
    if (cadence.Hits(cadence.awbMask, frame)) {
        CameraIspAlgo_DoAwb(data);
    }
    // Done on each frame, even if AE was left out, because the current set may have just changed.
    CameraIspAlgo_RefreshIqGainData(data);
    if (runsIq) {
        CameraIspAlgo_DoIq(data);
    }
    CameraIspAlgo_DoIqPerFrame(data);
    // Taken after both engine runs, so that the snapshot holds the black levels this frame ends up
    // with.
    TakeSnapshot(iq);
    CameraIsp_SaveFrameMetaDataInfoToPool(data);
}

void CameraIspAlgo_RefreshIqGainData(ChData& data) {
    const u32 longGain = data.ae.result.longExposure.ispGain;
    const u32 shortGain = data.ae.result.shortExposure.ispGain;
    data.iq.Current().shadow.registers.digitalGains = data.IsHdr() ? IspDigitalGains{shortGain, longGain, kUnityGain}
                                                                   : IspDigitalGains{longGain, kUnityGain, kUnityGain};
}

}  // namespace vemo::ispmid
