// Keeps a planned exposure inside the user's and the sensor's limits, without changing its brightness if it can.
#include "ispalgo/ae/apex.h"
#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/steps.h"
#include "ispalgo/ae/trace.h"

namespace vemo::ae {
namespace {

// Fits an exposure into the ranges where the user's and the sensor's limits meet. pAE_LimitMinMax
// lets Redistribute move brightness between shutter, sensor gain and ISP gain, and stores the
// outcome only if one of them ended on a limit; it then derives the APEX values from the plain
// ones again. NearestSettable merely clamps, with nothing making up for the loss.
u32 Limit(u32 value, Range range) {
    return Bound(value, range.min, range.max);
}

bool IsAtEnd(u32 value, Range range) {
    return value == range.min || value == range.max;
}

// Where the two do not overlap, the sensor has the last word.
Range Overlap(Range user, Range sensor) {
    // A user range of 100 to 200 against a sensor range of 300 to 400 becomes 300 to 300. The
    // floor of 1 keeps zero out of the divisors in Redistribute when a value has been limited to
    // such a range.
    return {std::max(Limit(user.min, sensor), 1u), std::max(Limit(user.max, sensor), 1u)};
}

Range SensorShutterRange(const AeExposure& exposure) {
    return {exposure.sensor.minShutterUs, exposure.sensor.maxShutterUs};
}

Range ShutterRange(const AeExposure& exposure) {
    return Overlap({exposure.user.minShutterUs, exposure.user.maxShutterUs}, SensorShutterRange(exposure));
}

Range IspGainRange(const AeExposure& exposure) {
    // The sensor side has no lowest ISP gain, hence the 0, which Overlap raises to 1.
    return Overlap({exposure.user.minIspGain, exposure.user.maxIspGain}, {0, exposure.sensor.maxIspGain});
}

// Each free factor in turn makes up for what the limits took from the others.
AeExposureValues Redistribute(const AeExposure& exposure, u32 mode) {
    AeExposureValues values = exposure.values;
    // Taken before anything is limited, because this is the brightness to preserve.
    const u64 product = u64{Amplify(values.sensorGain, values.ispGain)} * values.shutterUs * kUnity;
    const auto rest = [&](u32 a, u32 b, Range range) { return Limit(Quotient(product, u64{a} * b), range); };

    // In SV mode the gains are fixed and only the shutter may move.
    if (mode != AE_MODE_SV) {
        values.ispGain = Limit(values.ispGain, IspGainRange(exposure));
        values.sensorGain = Limit(values.sensorGain, SensorGainRange(exposure));
    }
    // In TV mode the shutter is fixed, so just the sensor can restrict it, and the gains have to
    // make up for that.
    if (mode == AE_MODE_TV) {
        values.shutterUs = Limit(values.shutterUs, SensorShutterRange(exposure));
    } else {
        values.shutterUs = rest(values.sensorGain, values.ispGain, ShutterRange(exposure));
    }
    if (mode != AE_MODE_SV) {
        // The sensor gain is asked first and the ISP gain takes what is left. Take 10000 us at 4x
        // sensor and 1x ISP gain, with the shutter already at its longest and the sensor limited
        // to 2x: the sensor gain comes out as 4x, is cut to 2x, and the ISP gain becomes 2x.
        values.sensorGain = rest(values.ispGain, values.shutterUs, SensorGainRange(exposure));
        values.ispGain = rest(values.shutterUs, values.sensorGain, IspGainRange(exposure));
    }
    return values;
}

}  // namespace

Range SensorGainRange(const AeExposure& exposure) {
    return Overlap({exposure.user.minSensorGain, exposure.user.maxSensorGain},
                   {exposure.sensor.minSensorGain, exposure.sensor.maxSensorGain});
}

AeExposureValues NearestSettable(const AeExposure& exposure, const AeExposureValues& values) {
    const AeExposure::SensorLimits sensor = exposure.SettableRange();
    return {Bound(values.shutterUs, sensor.minShutterUs, sensor.maxShutterUs),
            Bound(values.sensorGain, sensor.minSensorGain, sensor.maxSensorGain), values.ispGain};
}

s32 pAE_LimitMinMax(AeContext* ae, AeApex* apex, AeExposure* exposure) {
    if (ae->settings.mode == AE_MODE_MANUAL) {
        return 0;
    }
    const AeExposureValues old = exposure->values;
    const AeExposureValues values = Redistribute(*exposure, ae->settings.mode);
    exposure->limited = IsAtEnd(values.sensorGain, SensorGainRange(*exposure)) ||
                        IsAtEnd(values.ispGain, IspGainRange(*exposure)) ||
                        IsAtEnd(values.shutterUs, ShutterRange(*exposure));
    // With no factor on a limit, the planned values and their APEX form stay exactly as they were,
    // free of rounding from the redistribution.
    if (!exposure->limited) {
        return 0;
    }
    exposure->values = values;
    ae->longTrack.exposure.targetEnergy = EnergyOf(values, exposure->fNumber);
    apex->tv = USEC2TVXBASE(values.shutterUs);
    SetSpeedValues(*apex, values.sensorGain, Amplify(values.sensorGain, values.ispGain));
    // Comes last, as the brightness follows from the time and speed values set just above.
    apex->bv = apex->Brightness();

    AE_TRACE_PLAN(ae, "[%20s][%4d] After  : TV = %6d ,SSV = %6d, SDV = %6d, BV = %7d \n", apex->tv, apex->ssv,
                  apex->dsv, apex->bv);
    AE_TRACE_PLAN(ae, "[%20s][%4d] Old : %6u/%6u/%6u, New : %6u/%6u/%6u, ISP min/max : %4hu/%6u\n", old.shutterUs,
                  old.sensorGain, old.ispGain, values.shutterUs, values.sensorGain, values.ispGain,
                  exposure->user.minIspGain, exposure->user.maxIspGain);
    return 0;
}

}  // namespace vemo::ae
