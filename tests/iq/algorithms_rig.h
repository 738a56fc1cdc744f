// All four algorithm contexts of a channel, behind the control interface.
#pragma once

#include <vemo/af.h>
#include <vemo/algo_api.h>

#include "tests/iq/iq_rig.h"

namespace vemo::test {

// Feeds a grey scene through AE, AWB and the channel, with AE's exposures led back into its next
// input. The contexts are made from the channel's store and are given the addresses of members
// below, so an object has to stay in place, uncopied, until its destructor has released them. AF
// has a context too, for the control interface, but Frame() does not run it.
class Algorithms {
public:
    Algorithms() {
        // The three contexts below take the channel's store, so the channel is started before
        // them.
        iq.Start();
        ae = AeInit(iq.store, &_limits, &_aeInput, &_aeOutput);
        awb = AwbInit(iq.store, &_awbInput, &awbOutput, 0);
        af = AfInit(iq.store, &_motor, &_afInput, &_afOutput);
    }
    ~Algorithms() {
        AfRelease(af);
        AwbRelease(awb);
        AeRelease(ae);
    }

    s32 Set(u32 id, u32 size, void* data) { return DrvAlgo_IF_ApiSet(id, ae, awb, af, iq.ctx, size, data); }
    s32 Get(u32 id, u32 size, void* data) { return DrvAlgo_IF_ApiGet(id, ae, awb, af, iq.ctx, size, data); }

    template <class T>
    s32 Set(u32 id, T&& structure) {
        // sizeof a reference is the size of the structure itself, and three arguments pick the
        // overload above, not this template again.
        return Set(id, sizeof structure, &structure);
    }
    // Into a structure that held other bytes before.
    template <class T>
    T Get(u32 id) {
        T structure;
        // A field that the call leaves out then reads as 0xEE bytes, not as a zero that happens to
        // look right. The status is dropped, so a call that fails without writing shows as 0xEE
        // throughout.
        std::memset(&structure, 0xEE, sizeof structure);
        Get(id, sizeof structure, &structure);
        return structure;
    }

    // A plain grey scene.
    void Frame() {
        // With 100 in each byte a 16-bit count reads as 0x6464, or 25700, and no part of the
        // picture differs from another.
        std::memset(_statistics.get(), 100, sizeof *_statistics);
        _aeInput.statistics = _statistics->ae;
        _aeInput.histogram = _statistics->histogram[0];
        // The sensor is taken to follow AE at once: what the last frame asked for is what this one
        // was exposed with.
        _aeInput.fNumber = _aeOutput.fNumber;
        _aeInput.longExposure = _aeOutput.longExposure;
        _aeInput.shortExposure = _aeOutput.shortExposure;
        _awbInput.statistics = _statistics->awb;
        ++_awbInput.frameCount;
        DoAe(ae, &_aeInput, &_aeOutput);
        DoAwb(awb, &_awbInput, &awbOutput);
        iq.Frame();
    }

    IqChannel iq;
    AeContext* ae;
    AwbContext* awb;
    AfContext* af;
    AwbOutputParam awbOutput{};

private:
    std::unique_ptr<IspStatsBuffer> _statistics = std::make_unique<IspStatsBuffer>();
    AeSensorLimits _limits{
        .minShutterUs = 1,
        .minSensorGain = 1024,
        .shortMinShutterUs = 1,
        .shortMinSensorGain = 1024,
        .lineNs = 10000,
        .shortLineNs = 10000,
        .maxIspGain = 16383,
        .maxShutterUs = 100000,
        .maxSensorGain = 131072,
        .shortMaxShutterUs = 100000,
        .shortMaxSensorGain = 131072,
    };
    AeControlWords _aeControl{.run = 1};
    AeInputParam _aeInput{.gridWidth = 32, .gridHeight = 32, .control = &_aeControl, .frameRate = 30};
    AeOutputParam _aeOutput{};
    AwbControlWords _awbControl{.run = 1};
    AwbInputParam _awbInput{.initialR = 1024, .initialG = 1024, .initialB = 1024, .control = &_awbControl};
    AfMotorInfo _motor{.maxPosition = 700, .minStep = 1, .maxStep = 50};
    // All zero, unlike the control words of AE and AWB, which have run set.
    AfControlWords _afControl{};
    AfInputParam _afInput{.control = &_afControl};
    AfOutputParam _afOutput{};
};

struct ControlId {
    u32 size;
    // False for an id that can be read but not set.
    bool settable = true;
};

// Every id that takes a structure. All of them can be read.
inline std::map<u32, ControlId> ControlIds() {
    std::map<u32, ControlId> ids = {
        {0x1001, {12}},
        {0x1002, {4, false}},
        {0x1003, {4}},
        {0x1022, {4}},
        {0x1023, {1536, false}},
        {0x1024, {8, false}},
        {0x102C, {26, false}},
        {0x1039, {1, false}},
        {0x2802, {4, false}},
        {0x2803, {8}},

        {0x1401, {520, false}},
        {0x1402, {572, false}},
        {0x1403, {8}},
        {0x1404, {4}},
        {0x1405, {16}},
        {0x1406, {4}},
        {0x1407, {132}},
        {0x1408, {40}},
        {0x1409, {32}},
        {0x140A, {260}},
        {0x140B, {260}},
        {0x140C, {4}},
        {0x140D, {3076}},
        {0x140E, {4}},
        {0x140F, {296}},
        {0x1410, {8}},
        {0x1411, {132}},
        {0x1412, {16}},
        {0x1413, {16}},
        {0x1414, {12, false}},
        {0x1415, {8}},
        {0x1416, {660}},
        {0x1417, {14, false}},
        {0x1418, {12}},
        {0x1419, {12, false}},

        {0x1801, {24, false}},
        {0x1802, {1464}},
        {0x1803, {52}},
        {0x1804, {44}},
        {0x1806, {4}},
        {0x1807, {12}},
        {0x1808, {12, false}},
        {0x1809, {12}},
        {0x2C03, {84}},
        {0x2C04, {23044, false}},
        {0x2C05, {34560, false}},
        {0x2C06, {80, false}},

        {0x1C01, {8}},
        {0x1C02, {128}},
        {0x1C03, {84}},
        {0x1C04, {52}},
        {0x1C05, {3}},
        {0x1C06, {4}},
        {0x1C07, {12}},
        {0x1C08, {28}},
        {0x1C09, {40}},
        {0x1C29, {16}},
        {0x1C2A, {8}},
        {0x1C2B, {272}},
        {0x1C2C, {8}},
        {0x1C2D, {24}},
        {0x1C2E, {8}},
        {0x1C2F, {6}},
    };
    // These sizes come from the table that api_test.cpp uses too, and their ids count as settable.
    // An id already listed above would be overwritten.
    for (const auto& [id, size] : kIqStructures) {
        ids[id] = {size};
    }
    return ids;
}

}  // namespace vemo::test
