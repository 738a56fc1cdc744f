// Lamps flicker at twice the mains frequency. A shutter of whole flicker periods gives every row the same light.
#include "ispalgo/ae/apex.h"
#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/steps.h"
#include "ispalgo/ae/trace.h"

namespace vemo::ae {
namespace {

constexpr u32 kPeriod50HzUs = 10000;
constexpr u32 kPeriod60HzUs = 8333;

// A shutter that (nearly) suits both frequencies would tell the detector nothing.
u32 AvoidSharedMultiple(u32 periods, u32 periodUs) {
    // Five 50 Hz periods last 50000 us and six 60 Hz ones 49998 us, so 5 and its multiples 10 and
    // 15 step down by one.
    if (periodUs == kPeriod50HzUs) {
        return periods == 5 || periods == 10 || periods == 15 ? periods - 1 : periods;
    }
    // In 60 Hz periods the matches are 6 and 12, while 5 and 11 come close to 4 and 9 periods of
    // 50 Hz. Each moves away from the match: 5 to 4, 6 to 7, 11 to 10, 12 to 13.
    if (periods == 5 || periods == 11) {
        return periods - 1;
    }
    return periods == 6 || periods == 12 ? periods + 1 : periods;
}

// Gain makes up for the shutter. Gives the factor, 1024 = 1.
u32 RoundToPeriods(const AeContext* ae, AeExposure& exposure, u32 periodUs) {
    AeExposureValues& values = exposure.values;
    u32 periods = values.shutterUs / periodUs;
    if (ae->oneShotFlicker.requested) {
        periods = AvoidSharedMultiple(periods, periodUs);
    }
    const u32 ratio = Quotient(u64{values.shutterUs} * kUnity, periods * periodUs);
    const u32 sensorGain = Amplify(values.sensorGain, ratio);
    values.shutterUs = periods * periodUs;
    // The whole ratio goes to one gain, the sensor's by preference. In AE_MODE_SV, or if the
    // sensor would reach its maximum, the ISP gain takes it instead.
    if (ae->settings.mode != AE_MODE_SV && sensorGain < exposure.sensor.maxSensorGain) {
        values.sensorGain = sensorGain;
    } else {
        values.ispGain = Amplify(values.ispGain, ratio);
    }
    return ratio;
}

// The detector needs at least one period, even if that overexposes.
void StretchToPeriod(AeExposure& exposure, u32 periodUs) {
    AeExposureValues& values = exposure.values;
    const u64 ispLight = u64{values.ispGain} * values.shutterUs;
    values.shutterUs = periodUs;
    values.ispGain = Quotient(ispLight, periodUs);
    // With a period of 10000 us, a shutter of 2500 us at ISP gain 1024 would need an ISP gain of
    // 256. That is held at 1024 and the sensor gain falls to a quarter instead, though not below
    // its minimum.
    if (values.ispGain < kUnity) {
        values.ispGain = kUnity;
        values.sensorGain =
            std::max<u32>(Quotient(ispLight * values.sensorGain, periodUs * kUnity), exposure.sensor.minSensorGain);
    }
}

void KeepGainsInRange(const AeContext* ae, AeExposure& exposure) {
    AeExposureValues& values = exposure.values;
    const u32 maxSensorGain = exposure.sensor.maxSensorGain;
    const u32 maxIspGain = exposure.sensor.maxIspGain;
    const u64 product = u64{values.sensorGain} * values.ispGain;
    // Testing the product first guarantees that the other gain has room for what is moved to it:
    // with a sensor maximum of 4096, gains of 8192 and 1024 become 4096 and 2048. Beyond both
    // maxima, light is lost.
    if (product > u64{maxSensorGain} * maxIspGain) {
        AE_TRACE(ae, AE_TRACE_BANDING,
                 "[%27s] Banding limited to (AGain,DGain) = (%7u,%6u); Input (AGain,DGain) = (%7u,%6u)\n",
                 maxSensorGain, maxIspGain, values.sensorGain, values.ispGain);
        values.sensorGain = maxSensorGain;
        values.ispGain = maxIspGain;
    } else if (values.sensorGain > maxSensorGain) {
        values.sensorGain = maxSensorGain;
        values.ispGain = Quotient(product, maxSensorGain);
    } else if (values.ispGain > maxIspGain) {
        values.sensorGain = Quotient(product, maxIspGain);
        values.ispGain = maxIspGain;
    }
}

u32 RemoveBanding(AeContext* ae, AeApex& apex, AeExposure& exposure) {
    const AeExposureValues& values = exposure.values;
    const u32 periodUs = ae->settings.flickerFrequency == AE_FLICKER_60HZ ? kPeriod60HzUs : kPeriod50HzUs;
    const u32 oldShutterUs = values.shutterUs;
    u32 ratio = kUnity;
    if (oldShutterUs >= periodUs) {
        ratio = RoundToPeriods(ae, exposure, periodUs);
    } else if (ae->oneShotFlicker.requested) {
        StretchToPeriod(exposure, periodUs);
    }
    KeepGainsInRange(ae, exposure);

    if (Has(ae, AE_PLAN_BY_ENERGY)) {
        ae->longTrack.exposure.targetEnergy = EnergyOf(values, exposure.fNumber);
    }
    // An unchanged shutter keeps its tv, which a new conversion could shift by rounding. The speed
    // values are redone regardless, since KeepGainsInRange may have changed the gains alone.
    if (values.shutterUs != oldShutterUs) {
        apex.tv = USEC2TVXBASE(values.shutterUs);
    }
    SetSpeedValues(apex, values.sensorGain, Amplify(values.sensorGain, values.ispGain));
    return ratio;
}

}  // namespace

s32 pAE_DoDeBanding(AeContext* ae, AeApex* apex, AeExposure* exposure) {
    const Settings& settings = ae->settings;
    const AeExposureValues& values = exposure->values;
    u32 ratio = kUnity;
    AE_TRACE_PLAN(ae, "[%20s][%4d] Before : TV = %6d, SSV = %6d, SDV = %6d, BV = %7d(%4d)\n", apex->tv, apex->ssv,
                  apex->dsv, apex->bv, ratio);
    AE_TRACE_PLAN(ae, "[%20s][%4d] Before : ST = %6u, AG = %6u, DG = %6u\n", values.shutterUs, values.sensorGain,
                  values.ispGain);
    // In these two modes the exposure stays as it came in, and the traced ratio remains 1024.
    if (settings.flickerMode != AE_FLICKER_DISABLE && settings.mode != AE_MODE_TV && settings.mode != AE_MODE_MANUAL) {
        ratio = RemoveBanding(ae, *apex, *exposure);
    }
    AE_TRACE_PLAN(ae, "[%20s][%4d] After  : TV = %6d, SSV = %6d, SDV = %6d, BV = %7d(%4d)\n", apex->tv, apex->ssv,
                  apex->dsv, apex->bv, ratio);
    AE_TRACE_PLAN(ae, "[%20s][%4d] After  : ST = %6u, AG = %6u, DG = %6u\n", values.shutterUs, values.sensorGain,
                  values.ispGain);
    return 0;
}

}  // namespace vemo::ae
