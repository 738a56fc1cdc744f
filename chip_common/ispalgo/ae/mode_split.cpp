// Shares an exposure out among aperture, time and gains, as each exposure mode wants it. What one factor is forced to
// give up the others make good, as far as the exposure table reaches; the rest shows in the brightness value.
#include <span>

#include "ispalgo/ae/apex.h"
#include "ispalgo/ae/arithmetic.h"
#include "ispalgo/ae/steps.h"
#include "ispalgo/ae/trace.h"

namespace vemo::ae {
namespace {

// A new aperture may be paid for with this much more ISP gain than the table has.
constexpr s32 kSpareDsv = kStop;

// An iris moves slowly, so it is only moved with enough gain in hand to cover for it.
constexpr s32 kGainRoomToClose = kStop / 2;
constexpr s32 kGainRoomToOpen = kStop;

s32 LimitTv(const AeApexExpoTbl& table, s32 tv) {
    return Bound(tv, table.darkest.tv, table.brightest.tv);
}

s32 LimitSsv(const AeApexExpoTbl& table, s32 ssv) {
    return Bound(ssv, table.brightest.ssv, table.darkest.ssv);
}

s32 LimitDsv(const AeApexExpoTbl& table, s32 dsv, s32 spare = 0) {
    return Bound(dsv, table.brightest.dsv, table.darkest.dsv + spare);
}

s32 LimitSv(const AeApexExpoTbl& table, s32 sv) {
    return Bound(sv, table.brightest.Sv(), table.darkest.Sv());
}

// How far TV + AV gets towards a wanted change.
s32 ReachableTvChange(const AeApexExpoTbl& table, const AeApex& apex, s32 change) {
    const auto light = [](const AeApex& of) { return of.tv + of.av; };
    return Bound(light(apex) + change, light(table.darkest), light(table.brightest)) - light(apex);
}

// Fixes the gains at the manual ones, which are held to the table for good.
void TakeManualGains(const AeApexExpoTbl& table, AeApex& manual, AeApex& next) {
    next.ssv = manual.ssv = LimitSsv(table, manual.ssv);
    next.dsv = manual.dsv = LimitDsv(table, manual.dsv);
}

void ForceAperture(const AeContext* ae, AeApex& next, s32 av, const char* caller) {
    const AeApexExpoTbl& table = ae->longTrack.table;
    const AeApex input = next;
    const s32 wantedTv = next.tv + next.av - av;
    next.av = av;
    next.tv = LimitTv(table, wantedTv);
    const s32 wantedSsv = next.ssv + next.tv - wantedTv;
    next.ssv = LimitSsv(table, wantedSsv);
    const s32 wantedDsv = next.dsv + wantedSsv - next.ssv;
    next.dsv = LimitDsv(table, wantedDsv, kSpareDsv);
    next.bv = next.Brightness();

    if (next.dsv != wantedDsv) {
        const auto& [count, entries, brightest, darkest] = table;
        CamOsPrintf(
            "MAV:%u, Max/Min TV:%u,%u, SSV:%u,%u, DSV:%u,%u, AV:%u,%u, AV/TV/SV Input:%u,%u,%u Output:%u,%u,%u\n", av,
            brightest.tv, darkest.tv, darkest.ssv, brightest.ssv, darkest.dsv, brightest.dsv, brightest.av, darkest.av,
            input.av, input.tv, input.Sv(), next.av, next.tv, next.Sv());
        CamOsPrintf("[%s] i4AVDiff:%u\n", caller, wantedDsv - next.dsv);
    }
}

// How many stops each factor can move in one direction.
struct Room {
    s32 tv;
    s32 ssv;
    s32 dsv;

    bool Covers(s32 stops, s32 gainReserve) const { return tv + ssv + dsv >= stops && ssv + dsv >= gainReserve; }
};

// Moves the aperture to `av` and pays with time first, then sensor gain, then ISP gain.
void MoveAperture(AeApex& next, s32 av, const Room& room) {
    const s32 direction = av > next.av ? 1 : -1;
    s32 owed = AbsDiff(av, next.av);
    const auto pay = [&](s32 available) {
        const s32 paid = Bound(available, 0, owed);
        owed -= paid;
        return direction * paid;
    };
    next.av = av;
    next.tv -= pay(room.tv);
    next.ssv += pay(room.ssv);
    next.dsv += pay(room.dsv);
}

// Replaces an interpolated aperture by that of one of the entries around it, if the other factors can make up for it.
void SnapAperture(AeApex& next, const AeApex& bright, const AeApex& dark) {
    const Room toClose{next.tv - dark.tv, dark.ssv - next.ssv, dark.dsv + kSpareDsv - next.dsv};
    const Room toOpen{bright.tv - next.tv, next.ssv - bright.ssv, next.dsv - bright.dsv};
    if (toClose.Covers(bright.av - next.av, kGainRoomToClose)) {
        MoveAperture(next, bright.av, toClose);
    } else if (toOpen.Covers(next.av - dark.av, kGainRoomToOpen)) {
        MoveAperture(next, dark.av, toOpen);
    }
}

void ReportTimeResidue(const AeApexExpoTbl& table, s32 manualTv, const AeApex& input, const AeApex& output, s32 residue,
                       const char* caller) {
    CamOsPrintf("[%s]MTV: %d, Max/Min SV:%d,%d, AV/TV/SV Input:%d,%d,%d Output:%d,%d,%d\n", caller, manualTv,
                table.darkest.Sv(), table.brightest.Sv(), input.av, input.tv, input.Sv(), output.av, output.tv,
                output.Sv());
    CamOsPrintf("[%s] i4TVDiff:%d\n", caller, residue);
}

// The count-th entry that matches, walking from one end; the far end if there are too few.
template <class Iterator, class Predicate>
s32 NthMatchingAv(Iterator entry, const Iterator& end, u32 count, Predicate matches) {
    for (u32 seen = 0; entry + 1 != end; ++entry) {
        if (matches(entry->av) && ++seen >= count) {
            break;
        }
    }
    return entry->av;
}

}  // namespace

s32 pAE_FindClosestAV(AeContext* ae, s32 av, u32 mode, u32 count) {
    const std::span entries(ae->longTrack.table.entries, ae->ops.GetExpTblMaxIdx(ae));
    s32 found = entries.front().av;
    if (mode == kAvAtMost) {
        found = NthMatchingAv(entries.begin(), entries.end(), count, [=](s32 other) { return other <= av; });
    } else if (mode == kAvAtLeast) {
        found = NthMatchingAv(entries.rbegin(), entries.rend(), count, [=](s32 other) { return other >= av; });
    } else if (mode == kAvNearest) {
        found = std::ranges::min_element(entries, {}, [=](const AeApex& entry) { return AbsDiff(entry.av, av); })->av;
    }
    const AeExposure::UserLimits& user = ae->longTrack.exposure.user;
    return std::max(std::min(found, AvOf(user.brightEndFNumber)), AvOf(user.darkEndFNumber));
}

u32 pAE_FurtherLimitOnAperture(AeContext* ae) {
    const ExposureTrack& track = ae->longTrack;
    return track.table.brightest.av != AvOf(track.exposure.user.brightEndFNumber) ||
           track.table.darkest.av != AvOf(track.exposure.user.darkEndFNumber);
}

s32 pAE_CalApexAuto2(AeContext* ae, u8 darkSide, u8 brightSide, AeApex* next, AeExposure* exposure) {
    const AeApex& bright = ae->longTrack.table.entries[brightSide];
    const AeApex& dark = ae->longTrack.table.entries[darkSide];
    const AeApex interpolated = *next;
    if (ae->ops.FurtherLimitOnAperture(ae)) {
        ForceAperture(ae, *next, ae->ops.FindClosestAV(ae, next->av, kAvNearest, 0), __func__);
    } else if (bright.av != dark.av) {
        SnapAperture(*next, bright, dark);
        // The plain values must follow: later steps take TV and the gains back from them, but not the aperture.
        AE_ConvertNextExpoToExpoVal(ae, *next, exposure);
    }
    next->bv = next->Brightness();
    AE_TRACE_PLAN(ae,
                  "[%20s][%4d] Band = %2d, (PredY/TargetY/CurY)x10 = %4u,%4u,%4u IntpBV = %6d, Delta = %6d, "
                  "ResOut = %4d,%4d,%4d,%4d\n",
                  brightSide, ae->convergence.smoothedTarget, ae->target.compensated, ae->scene.luma, interpolated.bv,
                  next->bv - interpolated.bv, next->av, next->tv, next->ssv, next->dsv);
    return 0;
}

s32 pAE_CalApexAV2(AeContext* ae, u8, u8, AeApex* next) {
    const AeApexExpoTbl& table = ae->longTrack.table;
    s32& manualAv = ae->settings.manualLong.apex.av;
    manualAv = Bound(manualAv, table.darkest.av, table.brightest.av);
    ForceAperture(ae, *next, ae->ops.FindClosestAV(ae, manualAv, kAvNearest, 0), __func__);
    return 0;
}

s32 pAE_CalApexSV2(AeContext* ae, u8, u8, AeApex* next) {
    const AeApexExpoTbl& table = ae->longTrack.table;
    const AeApex input = *next;
    TakeManualGains(table, ae->settings.manualLong.apex, *next);

    const s32 change = ReachableTvChange(table, input, next->Sv() - input.Sv());
    const bool timeSuffices = LimitTv(table, input.tv + change) == input.tv + change;
    next->av = timeSuffices ? ae->ops.FindClosestAV(ae, input.av, kAvNearest, 0)
                            : ae->ops.FindClosestAV(ae, input.av + change, change >= 0 ? kAvAtLeast : kAvAtMost, 0);
    const s32 wantedTv = input.tv + change - (next->av - input.av);
    next->tv = LimitTv(table, wantedTv);
    next->bv = next->Brightness();

    const auto& [count, entries, brightest, darkest] = table;
    CamOsPrintf(
        "MSV:%d, i4SVDiff:%d Max/Min TV:%d,%d, SSV:%d,%d, DSV:%d,%d, AV/TV/SV Input:%d,%d,%d Output:%d,%d,%d \n",
        next->Sv(), wantedTv - next->tv, brightest.tv, darkest.tv, darkest.ssv, brightest.ssv, darkest.dsv,
        brightest.dsv, input.av, input.tv, input.Sv(), next->av, next->tv, next->Sv());
    return 0;
}

s32 pAE_CalApexTV(AeContext* ae, u8, u8, AeApex* next) {
    const AeApexExpoTbl& table = ae->longTrack.table;
    const AeApex input = *next;
    s32& manualTv = ae->settings.manualLong.apex.tv;
    manualTv = LimitTv(table, manualTv);
    const s32 change = ReachableTvChange(table, input, manualTv - input.tv);
    next->tv += change;

    const bool gainSuffices = LimitSv(table, input.Sv() + change) == input.Sv() + change;
    next->av = gainSuffices ? ae->ops.FindClosestAV(ae, input.av, kAvNearest, 0)
                            : ae->ops.FindClosestAV(ae, input.av - change, change <= 0 ? kAvAtLeast : kAvAtMost, 0);
    const s32 wantedSv = input.Sv() + change + next->av - input.av;
    if (LimitSv(table, wantedSv) == wantedSv) {
        next->ssv = LimitSsv(table, wantedSv - input.dsv);
        next->dsv = wantedSv - next->ssv;
    } else {
        const AeApex& end = wantedSv > table.darkest.Sv() ? table.darkest : table.brightest;
        next->ssv = end.ssv;
        next->dsv = end.dsv;
        ReportTimeResidue(table, manualTv, input, *next, wantedSv - end.Sv(), __func__);
    }
    next->bv = next->Brightness();
    return 0;
}

s32 AE_CalApexSVforHDRShort(AeContext* ae, AeApex* next, AeExposure* exposure) {
    const AeApexExpoTbl& table = ae->shortTrack.table;
    const AeExposureValues& longValues = ae->longTrack.exposure.values;
    AeExposureValues& values = exposure->values;
    const u64 oldProduct = u64{values.sensorGain} * values.shutterUs * values.ispGain;
    const s32 oldSv = next->Sv();

    if (ae->input->hdrKind == AE_HDR_SHARED_GAIN) {
        next->ssv = ae->longTrack.next.ssv;
        next->dsv = ae->longTrack.next.dsv;
        values.sensorGain = longValues.sensorGain;
    } else {
        TakeManualGains(table, ae->settings.manualShort.apex, *next);
        values.sensorGain = ae->settings.manualShort.values.sensorGain;
    }
    values.ispGain = longValues.ispGain;

    const AePlainExpoEntry* entries = ae->shortTrack.plainTable.entries;
    const s32 wantedTv = next->tv + next->Sv() - oldSv;
    next->tv = LimitTv(table, wantedTv);
    if (wantedTv < table.darkest.tv) {
        values.shutterUs = entries[ae->ops.GetExpTblMaxIdxShort(ae) - 1].shutterUs;
    } else if (wantedTv > table.brightest.tv) {
        values.shutterUs = entries[0].shutterUs;
    } else {
        const u64 gains = std::max<u64>(u64{values.sensorGain} * values.ispGain, kUnity);
        values.shutterUs = std::max(Quotient(oldProduct, gains), entries[0].shutterUs);
    }
    next->bv = next->Brightness();
    return 0;
}

s32 AE_CalApexTVforHDRShort(AeContext* ae, AeApex* next) {
    const AeApexExpoTbl& table = ae->shortTrack.table;
    const AeApex input = *next;
    s32& manualTv = ae->settings.manualShort.apex.tv;
    manualTv = LimitTv(table, manualTv);
    const s32 change = ReachableTvChange(table, input, manualTv - input.tv);
    next->tv += change;

    const s32 wantedSv = input.Sv() + change;
    const bool sharesGain = ae->input->hdrKind == AE_HDR_SHARED_GAIN;
    s32 residue = wantedSv - LimitSv(table, wantedSv);
    if (residue != 0) {
        next->ssv = residue < 0 ? table.brightest.ssv : table.darkest.ssv;
    } else {
        next->ssv = LimitSsv(table, input.ssv + change);
        residue = next->ssv == input.ssv + change || sharesGain ? 0 : change;
    }
    if (sharesGain) {
        next->ssv = LimitSsv(table, ae->longTrack.next.ssv);
        next->dsv = LimitDsv(table, ae->longTrack.next.dsv);
    }
    next->bv = next->Brightness();
    if (residue != 0) {
        ReportTimeResidue(table, manualTv, input, *next, residue, __func__);
    }
    return 0;
}

}  // namespace vemo::ae
