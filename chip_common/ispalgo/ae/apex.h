// Conversions between plain units and stops (16384 each), through one table of logarithms.
#pragma once

#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/context.h"

namespace vemo::ae {

inline constexpr u32 kLogTableTop = 2560;

// Entry i is log2(i) in stops; entry 0 is 0.
extern const std::array<s32, kLogTableTop + 1> Log2LumxBASE;

// The table's entry for a value, which is held to the table's range.
s32 Log2Of(s64 value);

// The number from 1 to 1000 whose logarithm is nearest; the larger of two that tie.
u32 LumxBASE2Log(s32 stops);

s32 USEC2TVXBASE(u32 shutterUs);
u32 TV2USEC(s32 tv);

// A gain of 1x is ISO 100, which is 5 stops.
s32 ISO2SVXBASE(u32 iso);
s32 GAIN2SVXBASE(u32 gain);
u32 SV2GAIN(s32 sv);

s32 AvOf(u32 fNumber);
u32 AVXBASE2FNX10(s32 av);

// An exposure in both forms, for the two conversions below.
struct AePlainAndApex {
    u16 fNumber;
    u32 shutterUs;
    u32 sensitivity;  // ISO going in, a gain coming out
    u32 lv;           // tenths
    AeApex apex;
};

inline constexpr s32 kLvOfBvZero = 5 * kStop;

// The light value of a brightness, in tenths.
constexpr s32 LightValueTenths(s32 bv) {
    return ((bv + kLvOfBvZero) * 10 + kStop / 2) / kStop;
}

void AE_Plain2Apex(AePlainAndApex* record);
s32 AE_Apex2Plain(AePlainAndApex* record);

// Splits a total gain's stops between the sensor and the ISP.
void SetSpeedValues(AeApex& apex, u32 sensorGain, u32 totalGain);

AeApex ApexOf(u32 fNumber, u32 shutterUs, u32 sensorGain, u32 totalGain);

u64 EnergyOf(const AeExposureValues& values, u32 fNumber);

}  // namespace vemo::ae
