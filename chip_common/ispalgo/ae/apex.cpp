/*
 * Converts exposure values between plain units and stops, using a table of logarithms computed at
 * compile time. Forward conversions read the logarithm of a value, or of a scaled reciprocal when
 * the value is large, and correct for the scale by adding or subtracting a constant. The reverse
 * ones choose the scale from the size of the stops and search the table with LumxBASE2Log.
 */
#include "ispalgo/ae/apex.h"

#include <bit>

#include "ispalgo/ae/arithmetic.h"

namespace vemo::ae {
namespace {

// Squaring a number in [1, 2) shifts the next bit of its logarithm into the integer part.
consteval s32 ExactLog2(u32 value) {
    constexpr u32 kMantissaBits = 31;
    constexpr u32 kResultBits = 28;
    constexpr u32 kGuardBits = kResultBits - std::countr_zero(u32{kStop});
    u64 logarithm = std::bit_width(value) - 1;
    // The mantissa has 31 fraction bits, so 10 is split into 3 and the logarithm of 1.25. It stays
    // below 2^32, and its square therefore fits in 64 bits.
    u64 mantissa = u64{value} << (kMantissaBits - logarithm);
    for (u32 bit = 0; bit < kResultBits; ++bit) {
        mantissa = mantissa * mantissa >> kMantissaBits;
        const u32 carry = mantissa >> (kMantissaBits + 1);
        logarithm = logarithm << 1 | carry;
        mantissa >>= carry;
    }
    // Rounds the 28 fraction bits to the 14 of a stop.
    return (logarithm + (1 << (kGuardBits - 1))) >> kGuardBits;
}

consteval std::array<s32, kLogTableTop + 1> MakeLogTable() {
    std::array<s32, kLogTableTop + 1> table{};
    for (u32 i = 1; i <= kLogTableTop; ++i) {
        table[i] = ExactLog2(i);
    }
    return table;
}

// Every conversion scales its argument by a power of ten into 100..1000, where a step of the table is at most 1 %.
constexpr u32 kDecadeTop = 1000;
constexpr s32 kLog10 = ExactLog2(10);
constexpr s32 kLog100 = ExactLog2(100);
constexpr s32 kLog1000RoundedUp = ExactLog2(1000) + 1;
constexpr s32 kLogMillion = ExactLog2(1'000'000);
constexpr s32 kLogIsoBase = ExactLog2(25) - 3 * kStop;  // SV = log2(ISO / 3.125), and 3.125 is 25 / 2^3

// Above ISO 1000 the table is read at numerator / ISO.
struct IsoDecade {
    u32 topIso;
    s32 svLimit;  // the least SV above the decade's top ISO
    u32 numerator;
    s32 numeratorSv;
};

consteval IsoDecade MakeIsoDecade(u32 topIso, u32 numerator) {
    const s32 numeratorSv = ExactLog2(numerator) - kLogIsoBase;
    // For the first decade 1,000,000 / 10,000 = 100, so the limit lies one above the SV of ISO
    // 10,000.
    return {topIso, numeratorSv - ExactLog2(numerator / topIso) + 1, numerator, numeratorSv};
}

constexpr s32 kLowIsoSvLimit = ExactLog2(kDecadeTop) - kLogIsoBase + 1;
constexpr IsoDecade kIsoDecades[] = {
    MakeIsoDecade(10'000, 1'000'000),
    MakeIsoDecade(100'000, 10'000'000),
    {UINT32_MAX, INT32_MAX, 100'000'000, ExactLog2(100'000'000) - kLogIsoBase},
};

s32 DecadeLog(u32 value) {
    return Log2LumxBASE[std::min(value, kDecadeTop)];
}

u32 Reciprocal(u32 numerator, u32 value) {
    return (numerator + value / 2) / value;
}

}  // namespace

constinit const std::array<s32, kLogTableTop + 1> Log2LumxBASE = MakeLogTable();

s32 Log2Of(s64 value) {
    return Log2LumxBASE[std::clamp<s64>(value, 0, kLogTableTop)];
}

u32 LumxBASE2Log(s32 stops) {
    const s32* table = Log2LumxBASE.data();
    // Searching entries 2 to 999 keeps `above` within 2 to 1000, so both neighbours exist and the
    // result is never 0, which lets callers divide by it.
    const u32 above = std::upper_bound(table + 2, table + kDecadeTop, stops) - table;
    return stops - table[above - 1] < table[above] - stops ? above - 1 : above;
}

// The result is log2(1,000,000 / shutterUs). For 20000 us it reads entry 500 and subtracts
// log2(10), leaving log2(50).
s32 USEC2TVXBASE(u32 shutterUs) {
    if (shutterUs < 1000) {
        return kLogMillion - Log2LumxBASE[shutterUs];
    }
    if (shutterUs < 10'000) {
        return DecadeLog(Reciprocal(1'000'000, shutterUs));
    }
    if (shutterUs < 100'000) {
        return DecadeLog(Reciprocal(10'000'000, shutterUs)) - kLog10;
    }
    return DecadeLog(Reciprocal(100'000'000, shutterUs)) - kLog100;
}

u32 TV2USEC(s32 tv) {
    if (tv >= kLog1000RoundedUp) {
        return LumxBASE2Log(kLogMillion - tv);
    }
    if (tv > kLog100) {
        return Reciprocal(1'000'000, LumxBASE2Log(tv));
    }
    // For log2(50), adding log2(10) finds entry 500 again, and 10,000,000 / 500 gives back 20000
    // us.
    if (tv > kLog10) {
        return Reciprocal(10'000'000, LumxBASE2Log(tv + kLog10));
    }
    return Reciprocal(100'000'000, LumxBASE2Log(tv + kLog100));
}

s32 ISO2SVXBASE(u32 iso) {
    if (iso <= kDecadeTop) {
        return Log2LumxBASE[iso] - kLogIsoBase;
    }
    // ISO 1600 falls in the first decade: 1,000,000 / 1600 = 625, and 320,000 / 625 = 512 makes 9
    // stops. The last decade reaches UINT32_MAX, so the search always finds one.
    const IsoDecade& decade = *std::ranges::find_if(kIsoDecades, [=](const IsoDecade& d) { return iso <= d.topIso; });
    return decade.numeratorSv - DecadeLog(Reciprocal(decade.numerator, iso));
}

s32 GAIN2SVXBASE(u32 gain) {
    return ISO2SVXBASE((u64{gain} * 100 + kUnity / 2) >> kUnityBits);
}

u32 SV2GAIN(s32 sv) {
    if (sv < kLowIsoSvLimit) {
        return (LumxBASE2Log(sv + kLogIsoBase) * kUnity + 50) / 100;
    }
    // The search leaves out the last decade, so an SV beyond the other limits lands there by
    // default. Dividing by 100 before multiplying by 1024 keeps the product within 32 bits.
    const IsoDecade& decade =
        *std::find_if(kIsoDecades, std::end(kIsoDecades) - 1, [=](const IsoDecade& d) { return sv < d.svLimit; });
    return decade.numerator / 100 * kUnity / LumxBASE2Log(decade.numeratorSv - sv);
}

s32 AvOf(u32 fNumber) {
    // fNumber is in tenths, hence kLog10, and light falls with its square, hence the doubling: 20
    // gives 2 stops.
    return 2 * (DecadeLog(fNumber) - kLog10);
}

u32 AVXBASE2FNX10(s32 av) {
    return LumxBASE2Log(kLog10 + av / 2);
}

void AE_Plain2Apex(AePlainAndApex* record) {
    record->apex = {
        .tv = USEC2TVXBASE(record->shutterUs),
        .ssv = ISO2SVXBASE(record->sensitivity),
        .dsv = 0,
        .av = AvOf(record->fNumber),
        .bv = static_cast<s32>((record->lv * kStop + 5) / 10) - kLvOfBvZero,
    };
}

// Leaves a gain in `sensitivity`, so the record cannot go straight back into AE_Plain2Apex, which
// reads an ISO there.
s32 AE_Apex2Plain(AePlainAndApex* record) {
    const AeApex& apex = record->apex;
    record->fNumber = AVXBASE2FNX10(apex.av);
    record->shutterUs = TV2USEC(apex.tv);
    record->sensitivity = SV2GAIN(apex.ssv);
    record->lv = LightValueTenths(apex.bv);
    return 0;
}

void SetSpeedValues(AeApex& apex, u32 sensorGain, u32 totalGain) {
    apex.ssv = GAIN2SVXBASE(sensorGain);
    // Taking the difference puts any rounding into dsv, so ssv + dsv equals the stops of the total
    // gain.
    apex.dsv = GAIN2SVXBASE(totalGain) - apex.ssv;
}

AeApex ApexOf(u32 fNumber, u32 shutterUs, u32 sensorGain, u32 totalGain) {
    AeApex apex{.tv = USEC2TVXBASE(shutterUs), .av = AvOf(fNumber)};
    SetSpeedValues(apex, sensorGain, totalGain);
    // Has to follow the lines above, since Brightness() reads tv, av, ssv and dsv.
    apex.bv = apex.Brightness();
    return apex;
}

u64 EnergyOf(const AeExposureValues& values, u32 fNumber) {
    return WideQuotient(u64{values.shutterUs} * values.sensorGain * values.ispGain, fNumber * fNumber);
}

}  // namespace vemo::ae
