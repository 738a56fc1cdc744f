// The exposure tables: taking one in, and reading the exposure for a brightness out of it.
#include <span>

#include "ispalgo/ae/apex.h"
#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/steps.h"
#include "ispalgo/ae/trace.h"
#include "ispalgo/tuning/interpolation.h"

namespace vemo::ae {
namespace {

using tuning::Interp;
using tuning::InterpU64;

// These two are where the search for a minimum starts, so a recorded minimum can't come out above
// them.
constexpr u32 kLongestMinShutterUs = 1'000'000;
constexpr u32 kHighestMinGain = 256 * kUnity;

u16 FNumberOf(const AePlainExpoEntry& entry) {
    return static_cast<u16>(entry.fNumber);
}

u32 IspGainOf(const AePlainExpoEntry& entry) {
    // The ISP supplies whatever the sensor gain leaves of the total: a total of 6 times unity over
    // a sensor gain of 4 times unity gives 1.5 times unity. The product is formed in 64 bits so
    // that it can't overflow.
    return Quotient(u64{entry.totalGain} * kUnity, entry.u4SensorGain);
}

u64 EntryEnergy(const AePlainExpoEntry& entry) {
    // The total gain goes in as the sensor gain with an ISP gain of unity. The energy thus doesn't
    // depend on how the gain is split between the two.
    return EnergyOf({entry.shutterUs, entry.totalGain, kUnity}, FNumberOf(entry));
}

void Widen(Range& range, u32 value) {
    range = {std::min(range.min, value), std::max(range.max, value)};
}

// The ranges start inside out, with a minimum above the maximum, so the first entry sets both
// ends. An extent that has included no entry is therefore not a usable range.
struct TableExtent {
    Range fNumber{kMaxFNumber, kMinFNumber};
    Range shutterUs{kLongestMinShutterUs, 0};
    Range sensorGain{kHighestMinGain, 0};
    Range ispGain{kHighestMinGain, 0};

    void Include(const AePlainExpoEntry& entry, u32 maxIspGain) {
        Widen(fNumber, FNumberOf(entry));
        Widen(shutterUs, entry.shutterUs);
        Widen(sensorGain, entry.u4SensorGain);
        Widen(ispGain, IspGainOf(entry));
        // An entry may ask for more ISP gain than the hardware has. The table is still taken, but
        // its recorded maximum stays at what can be set.
        ispGain.max = std::min(ispGain.max, maxIspGain);
    }

    void RecordIn(AePlainExpoTbl& table) const {
        // The minimums are narrowed to 16 bits through Saturate, while the maximums are stored at
        // full width.
        table.minIspGain = Saturate<u16>(ispGain.min);
        table.minSensorGain = Saturate<u16>(sensorGain.min);
        table.minShutterUs = Saturate<u16>(shutterUs.min);
        table.maxIspGain = ispGain.max;
        table.maxSensorGain = sensorGain.max;
        table.maxShutterUs = shutterUs.max;
    }
};

// The checks and the bookkeeping of a new table, for the long exposure or the short one.
class TableIntake {
public:
    // `emptyEntry` takes the caller, the entry's index and its sensor gain.
    TableIntake(AeContext* ae, ExposureTrack& track, const char* caller, const char* emptyEntry)
        : _ae(ae), _track(track), _caller(caller), _emptyEntry(emptyEntry) {}

    // Checks everything before Adopt touches the track, so a refused table leaves the exposure in
    // use as it was. The caller's table is written to on the way: its energies are filled entry by
    // entry, and its limits before the sensor check.
    s32 Take(AePlainExpoTbl* table) {
        if (!table || !tuning::IsValidPointCount(table->u2NumPoints)) {
            CamOsPrintf("[%26s] --------------- NULL pointer OR EmptyExpoTbl:%hu !!\n", _caller,
                        table ? table->u2NumPoints : u16{0});
            return -1;
        }
        for (u32 i = 0; i < table->u2NumPoints; ++i) {
            if (!Measure(i, table->entries[i], table->energies[i])) {
                return -1;
            }
        }
        // Adopt copies these limits from the table, so they have to be recorded before it runs.
        _extent.RecordIn(*table);
        if (!SensorCanFollow()) {
            return -1;
        }
        Adopt(*table);
        return 0;
    }

private:
    bool Measure(u32 index, const AePlainExpoEntry& entry, u64& energy) {
        const u16 fNumber = FNumberOf(entry);
        // Zeros are refused before anything else, because sensor gain is a divisor in IspGainOf,
        // and shutter and sensor gain are divisors again in InterpolateByEnergy.
        if (entry.u4SensorGain == 0 || entry.totalGain == 0 || entry.shutterUs == 0 || fNumber == 0) {
            CamOsPrintf(_emptyEntry, _caller, index, entry.u4SensorGain);
            return false;
        }
        const u32 maxIspGain = _track.exposure.SettableRange().maxIspGain;
        // Too much ISP gain is only reported. TableExtent::Include limits the maximum.
        VEMO_LOG_IF(IspGainOf(entry) > maxIspGain, "[%26s] Index = %2d, DG Max - TBL > HW = %6d > %6d \n", _caller,
                    index, IspGainOf(entry), maxIspGain);
        _extent.Include(entry, maxIspGain);
        energy = EntryEnergy(entry);
        VEMO_LOG_IF(Has(_ae, AE_TRACE_OPERATIONS), "[%26s] %2u: FN:%3hu, US:%7u, TG:%7u, SG:%7u, Energy:%llu\n",
                    _caller, index, fNumber, entry.shutterUs, entry.totalGain, entry.u4SensorGain, energy);
        return true;
    }

    bool SensorCanFollow() const {
        const AeExposure::SensorLimits sensor = _track.exposure.SettableRange();
        const Range& gain = _extent.sensorGain;
        const Range& shutter = _extent.shutterUs;
        // Only sensor gain and shutter can make a table unusable here, and both ends of each range
        // must lie within what the sensor can set.
        if (gain.min >= sensor.minSensorGain && gain.max <= sensor.maxSensorGain &&
            shutter.min >= sensor.minShutterUs && shutter.max <= sensor.maxShutterUs) {
            return true;
        }
        CamOsPrintf("[%26s]-------------HW:%hu/%u/%hu/%u-----TBL:%u/%u/%u/%u-----Plain Table is not valid!\n", _caller,
                    sensor.minSensorGain, sensor.maxSensorGain, sensor.minShutterUs, sensor.maxShutterUs, gain.min,
                    gain.max, shutter.min, shutter.max);
        return false;
    }

    void Adopt(const AePlainExpoTbl& table) {
        // The limits now follow the table. The largest f-number lets in the least light, so it
        // belongs to the bright end.
        _track.exposure.user = {
            .brightEndFNumber = static_cast<u16>(_extent.fNumber.max),
            .darkEndFNumber = static_cast<u16>(_extent.fNumber.min),
            .minIspGain = table.minIspGain,
            .minSensorGain = table.minSensorGain,
            .minShutterUs = table.minShutterUs,
            .maxIspGain = table.maxIspGain,
            .maxSensorGain = table.maxSensorGain,
            .maxShutterUs = table.maxShutterUs,
        };
        VEMO_LOG_IF(Has(_ae, AE_TRACE_OPERATIONS), "[%26s] FN:%u~%u, US:%hu~%u, SG:%hu~%u, DG:%hu~%u\n", _caller,
                    _extent.fNumber.min, _extent.fNumber.max, table.minShutterUs, table.maxShutterUs,
                    table.minSensorGain, table.maxSensorGain, table.minIspGain, table.maxIspGain);
        // The plain table is kept beside its APEX form. Both have the same count and order, so one
        // index found by Locate serves for either, as IsLinearInEnergy and InterpolateByEnergy
        // require.
        _track.plainTable = table;
        AE_ConversionExpoTbl(&_track.table, &table);
        // Asks for an update even if the scene hasn't changed, since the exposure in use was
        // planned from the old table.
        _ae->updateRequested = true;
    }

    AeContext* _ae;
    ExposureTrack& _track;
    const char* _caller;
    const char* _emptyEntry;
    TableExtent _extent;
};

// A table that the sensor can follow comes back as it was set.
void ReportTable(const ExposureTrack& track, AePlainExpoTbl* table) {
    // A null table is skipped quietly, and the two getters that call this still return 0.
    if (!table) {
        return;
    }
    *table = track.plainTable;
    TableExtent extent;
    for (u32 i = 0; i < table->u2NumPoints; ++i) {
        // The changes are made in the caller's copy, so the stored table keeps the values that
        // were set.
        AePlainExpoEntry& entry = table->entries[i];
        const AeExposureValues nearest = NearestSettable(track.exposure, {entry.shutterUs, entry.u4SensorGain});
        // When the sensor gain is rounded up past the total, the total has to rise with it, or the
        // ISP gain would fall below unity. With both at 1000 and a nearest gain of 1010, the total
        // becomes 1010. After rounding down the total stays, and the ISP makes up the rest.
        if (nearest.sensorGain > entry.u4SensorGain) {
            entry.totalGain = std::max(entry.totalGain, nearest.sensorGain);
        }
        entry.shutterUs = nearest.shutterUs;
        entry.u4SensorGain = nearest.sensorGain;
        // Shutter and gains may just have moved, so the stored energy no longer fits the entry and
        // is worked out again.
        table->energies[i] = EntryEnergy(entry);
        extent.Include(entry, track.exposure.SettableRange().maxIspGain);
    }
    extent.RecordIn(*table);
}

// Finds the two entries around position.bv, which the caller must have set. The entries must run
// from the highest brightness to the lowest, and the table must hold at least one.
void Locate(const AeContext* ae, const AeApexExpoTbl& table, AeTablePosition& position, const char* caller) {
    const AeApex* entries = table.entries;
    const u32 last = table.count - 1;
    // Beyond either end, both sides name the same entry. BoundaryMargin relies on this to tell a
    // clamped position from one between entries.
    if (position.bv >= entries[0].bv) {
        position.brightSide = position.darkSide = 0;
    } else if (position.bv <= entries[last].bv) {
        position.brightSide = position.darkSide = last;
    } else {
        // With entries at 100, 50 and 0, a brightness of 70 gives dark side 1 and bright side 0.
        // The first entry is known to be above the brightness here, so darkSide is at least 1 and
        // the subtraction below can't wrap. If no earlier entry fits, the search ends on the last
        // one.
        position.darkSide =
            std::find_if(entries, entries + last, [&](auto& e) { return e.bv <= position.bv; }) - entries;
        position.brightSide = position.darkSide - 1;
    }
    VEMO_LOG_IF(TracesFrame(ae, AE_TRACE_APEX),
                "[%20s][%4d] : BV = %7d, Total Number = %2hu, Upper = %2d(%7d), Lower = %2d(%7d)\n", caller, __LINE__,
                position.bv, table.count, position.brightSide, entries[position.brightSide].bv, position.darkSide,
                entries[position.darkSide].bv);
}

// Energy is linear in a plain value only while the others stand still.
bool IsLinearInEnergy(const ExposureTrack& track) {
    const auto [brightSide, darkSide, bv] = track.position;
    const AePlainExpoEntry& bright = track.plainTable.entries[brightSide];
    const AePlainExpoEntry& dark = track.plainTable.entries[darkSide];
    // Counts how many of shutter, sensor gain and ISP gain differ between the two sides. The ISP
    // part is compared through dsv, as the plain entry holds only the total gain.
    const u32 changing = (bright.shutterUs != dark.shutterUs) + (bright.u4SensorGain != dark.u4SensorGain) +
                         (track.table.entries[brightSide].dsv != track.table.entries[darkSide].dsv);
    // The f-number must be equal as well, since energy goes with the inverse of its square.
    return FNumberOf(bright) == FNumberOf(dark) && changing <= 1;
}

void InterpolateByEnergy(const AeContext* ae, ExposureTrack& track, u64 energy) {
    const AePlainExpoEntry& bright = track.plainTable.entries[track.position.brightSide];
    const AePlainExpoEntry& dark = track.plainTable.entries[track.position.darkSide];
    const u64 brightEnergy = track.plainTable.energies[track.position.brightSide];
    const u64 darkEnergy = track.plainTable.energies[track.position.darkSide];
    AeExposure& exposure = track.exposure;
    AeExposureValues& values = exposure.values;
    const AeExposureValues old = values;

    // Either entry would do, because IsLinearInEnergy has made sure that both have the same
    // f-number.
    exposure.fNumber = FNumberOf(bright);
    values.shutterUs = InterpU64(brightEnergy, darkEnergy, bright.shutterUs, dark.shutterUs, energy);
    values.sensorGain = InterpU64(brightEnergy, darkEnergy, bright.u4SensorGain, dark.u4SensorGain, energy);
    // The ISP gain takes up what shutter and sensor gain leave over, including what they lost in
    // rounding. If energy times the squared f-number is 20971520000, the shutter 10000 and the
    // sensor gain 1024, the rest is 2048.
    const u32 rest =
        RoundedQuotient(energy * exposure.fNumber * exposure.fNumber, u64{values.shutterUs} * values.sensorGain);
    // The bright entry sets the floor, so rounding can't push the ISP gain below what the table
    // asks for there.
    values.ispGain = std::max(rest, IspGainOf(bright));
    AE_TRACE(ae, AE_TRACE_INTERPOLATION, "[%20s] Energy %llu in %llu~%llu, New : %6u/%6u/%6u, Old : %6u/%6u/%6u\n",
             energy, brightEnergy, darkEnergy, values.shutterUs, values.sensorGain, values.ispGain, old.shutterUs,
             old.sensorGain, old.ispGain);
}

// Reads the exposure at the position that was located just before. The APEX form in track.next is
// filled either way, and only the plain values depend on the path taken below.
void Interpolate(AeContext* ae, ExposureTrack& track, u64 energy) {
    const s32 bv = track.position.bv;
    const AeApex& dark = track.table.entries[track.position.darkSide];
    const AeApex& bright = track.table.entries[track.position.brightSide];
    const auto between = [&](s32 AeApex::*value) { return Interp(dark.bv, bright.bv, dark.*value, bright.*value, bv); };
    track.next = {between(&AeApex::tv), between(&AeApex::ssv), between(&AeApex::dsv), between(&AeApex::av), bv};

    // The energy path works on the plain values themselves and avoids converting back from APEX.
    // It is allowed only where a straight line between the entries is exact; otherwise the
    // interpolated APEX values are converted.
    if (Has(ae, AE_PLAN_BY_ENERGY) && IsLinearInEnergy(track)) {
        InterpolateByEnergy(ae, track, energy);
    } else {
        AE_ConvertNextExpoToExpoVal(ae, track.next, &track.exposure);
    }
}

}  // namespace

s32 AE_ConversionExpoTbl(AeApexExpoTbl* apex, const AePlainExpoTbl* plain) {
    // Nothing is written to the destination when a pointer is null or the point count is refused.
    if (!apex || !plain || !tuning::IsValidPointCount(plain->u2NumPoints)) {
        CamOsPrintf("[%s] NULL pointer: Apex = 0x%08x, Cus = 0x%08x, u2NumPoints = %hu\n", __func__, AddressBits(apex),
                    AddressBits(plain), plain ? plain->u2NumPoints : u16{0});
        return -1;
    }
    apex->count = plain->u2NumPoints;
    std::ranges::transform(std::span(plain->entries, apex->count), apex->entries, [](const AePlainExpoEntry& entry) {
        return ApexOf(FNumberOf(entry), entry.shutterUs, entry.u4SensorGain, entry.totalGain);
    });
    // The ends are taken by place and not searched for, so the first entry must be the brightest
    // and the last the darkest.
    apex->brightest = apex->entries[0];
    apex->darkest = apex->entries[apex->count - 1];
    return 0;
}

s32 pAE_SetPlainExpTbl(AeContext* ae, AePlainExpoTbl* table) {
    // __func__ is passed down so that messages from the shared intake name the function that was
    // called.
    return TableIntake(ae, ae->longTrack, __func__,
                       "[%26s] ---------------  PlainLongExpoTbl->ExpoTbl[%2d].u4SensorGain = %u(0)!!\n")
        .Take(table);
}

s32 pAE_SetPlainShortExpTbl(AeContext* ae, AePlainExpoTbl* table) {
    return TableIntake(ae, ae->shortTrack, __func__,
                       "[%26s] ---------------  PlainShortExpoTbl->ExpoTbl[%2d].u4SensorGain = %u(0)!!\n")
        .Take(table);
}

s32 pAE_GetPlainExpTbl(AeContext* ae, AePlainExpoTbl* table) {
    ReportTable(ae->longTrack, table);
    return 0;
}

s32 pAE_GetPlainShortExpTbl(AeContext* ae, AePlainExpoTbl* table) {
    ReportTable(ae->shortTrack, table);
    return 0;
}

u32 pAE_GetExpTblMaxIdx(AeContext* ae) {
    // This is the number of entries, so the last valid index is one less.
    return ae->longTrack.table.count;
}

u32 pAE_GetExpTblMaxIdxShort(AeContext* ae) {
    return ae->shortTrack.table.count;
}

s32 pAE_CalApexTblIdx(AeContext* ae, AeTablePosition* position) {
    Locate(ae, ae->longTrack.table, *position, __func__);
    return 0;
}

s32 pAE_CalApexTblIdxShort(AeContext* ae, AeTablePosition* position) {
    Locate(ae, ae->shortTrack.table, *position, __func__);
    return 0;
}

s32 pAE_CalIntpApex(AeContext* ae, s32 bv) {
    ExposureTrack& track = ae->longTrack;
    // The brightness has to be in the position before the lookup, which reads it from there. The
    // lookup goes through ops, so a replaced hook is respected.
    track.position.bv = bv;
    ae->ops.CalApexTblIdx(ae, &track.position);
    // targetEnergy must already belong to this brightness. The short exposure gets its energy as
    // an argument instead.
    Interpolate(ae, track, track.exposure.targetEnergy);
    return 0;
}

s32 pAE_CalIntpApexShort(AeContext* ae, s32 bv, u64 energy) {
    ExposureTrack& track = ae->shortTrack;
    track.position.bv = bv;
    ae->ops.CalApexTblIdxShort(ae, &track.position);
    Interpolate(ae, track, energy);
    return 0;
}

s32 AE_ConvertNextExpoToExpoVal(AeContext* ae, const AeApex& apex, AeExposure* exposure) {
    const u32 sensorGain = SV2GAIN(apex.ssv);
    // The ISP gain is the combined gain divided by the sensor gain. The floor of unity on the
    // divisor rules out a division by zero, and the floor two lines down keeps the result from
    // darkening the picture.
    const u32 ispGain = Quotient(u64{SV2GAIN(apex.Sv())} * kUnity, std::max(sensorGain, kUnity));
    // The old values have to be saved before the next line replaces them.
    exposure->previous = exposure->values;
    exposure->values = {TV2USEC(apex.tv), sensorGain, std::max(ispGain, kUnity)};
    exposure->fNumber = AVXBASE2FNX10(apex.av);
    AE_TRACE_PLAN(ae, "[%20s][%4d] BV = %7d, FN = %3hu, Old : %6u/%6u/%6u, New : %6u/%6u/%6u\n", apex.bv,
                  exposure->fNumber, exposure->previous.shutterUs, exposure->previous.sensorGain,
                  exposure->previous.ispGain, exposure->values.shutterUs, sensorGain, exposure->values.ispGain);
    return 0;
}

s32 AE_InitBV(AeContext* ae) {
    const AeExposure& exposure = ae->longTrack.exposure;
    const u32 sensorGain = exposure.values.sensorGain;
    // Sensor gain is passed as the total gain too, so the starting point assumes that the ISP adds
    // nothing. The exposure values of the long track must be set before this.
    ae->current = ApexOf(exposure.fNumber, exposure.values.shutterUs, sensorGain, sensorGain);
    ae->scene.lv = 0;
    return ae->current.tv;
}

}  // namespace vemo::ae
