/*
 * A two-lane MIPI Bayer sensor with 12-bit samples, at I2C address 0x36, with 16-bit registers and values.
 * A new shutter shows two frames after the one in which it was written, and a new gain one frame after.
 */
#include "demo_sensor.h"

#include <vemo/sensor_driver.h>

enum Register {
    kRegChipId = 0x0000,
    kRegMode = 0x0002,
    kRegWidth = 0x0004,
    kRegHeight = 0x0006,
    kRegFrameLines = 0x0008,
    kRegOrientation = 0x000A,
    kRegLongShutter = 0x0010, /* lines */
    kRegLongGain = 0x0012,    /* x 1024 */
    kRegShortShutter = 0x0014,
    kRegShortGain = 0x0016
};

/* These are flags: a linear sensor starts with 1, an HDR one with 1 | 2 = 3. */
enum { kModeStreaming = 1, kModeHdr = 2 };

/* The timing limits follow from kLineNs: 1000000000 / 25000 is 40000 lines a second, so
   kLinesPerKilosecond is 40000000. That matches rates kept x 1000 and still fits 32 bits. */
enum {
    kSlaveAddress = 0x36 << 1,
    kI2cSpeedHz = 400000,
    kLaneCount = 2,
    kRaw12Packets = 1 << (0x2C - 0x20), /* in the second long-packet mask */
    kLineNs = 25000,
    kLinesPerKilosecond = 1000 * (1000000000 / kLineNs),
    kShutterMarginLines = 4,
    kShortShutterShare = 8, /* the short exposure may take an eighth of the frame */
    kMaxGain = 32 * kSensorUnityGain,
    kGainStep = 16,
    kShutterDelayFrames = 2,
    kGainDelayFrames = 1,
    kMinFps = 1,
    kMaxFps = 30,
    kFramesToSettle = 1,
    kInitialShutterLines = 100,
    kLongPlane = 0,
    kShortPlane = 1
};

/* Takes a true array only; a pointer, such as an array parameter, would give a wrong count. */
#define COUNT_OF(array) (sizeof(array) / sizeof((array)[0]))

/* The designators tie each entry to its public index, so reordering the lines cannot change what
   an index selects. */
static const SensorRes kResolutions[] = {
    [kDemoSensor1920x1080] = {1920, 1080, kMaxFps, kMinFps, 0, 0, 1920, 1080, "1920x1080@30fps"},
    [kDemoSensor640x360] = {640, 360, kMaxFps, kMinFps, 0, 0, 640, 360, "640x360@30fps"},
    [kDemoSensor128x96] = {128, 96, kMaxFps, kMinFps, 0, 0, 128, 96, "128x96@30fps"},
};
enum { kResolutionCount = COUNT_OF(kResolutions) };

/* Which exposure a handle controls. The short one shares everything else with the long one, and leaves it to that. */
enum Role { kLinear, kLongExposure, kShortExposure, kRoleCount };

/* Settings wait here for the next AE notification, so that a frame never sees half of a change. */
typedef struct State {
    /* Set before registration and carried through the reset in InitHandle. */
    enum Role role;
    /* Already clamped to the frame length, so it can be written as it stands. */
    u32 shutterLines;
    u32 gain;
    /* Must not be zero, as FrameLines divides by it; SetFps keeps it from 1000 to 30000. */
    u32 fpsX1000;
    u32 orientation;
    /* Stays set until a write succeeds. */
    bool changed;
    bool streaming;
} State;

/* Each handle has an entry of its own, so a setting made on one plane does not reach the other. */
static State g_states[kSensorPadCount][kRoleCount];

static State* StateOf(SensorHandle* sensor) {
    return sensor->privateData;
}

static u32 Clamp(u32 value, u32 low, u32 high) {
    return value < low ? low : value > high ? high : value;
}

/* Rounds down: 40000000 / 30000 gives 1333 lines at 30 fps. The slowest rate, 1 fps, gives 40000,
   which still fits a 16-bit register. */
static u32 FrameLines(const State* state) {
    return kLinesPerKilosecond / state->fpsX1000;
}

/* At 30 fps the long or linear exposure may take 1333 - 4 = 1329 lines and the short one 1333 / 8
   = 166. */
static u32 MaxShutterLines(const State* state) {
    return state->role == kShortExposure ? FrameLines(state) / kShortShutterShare
                                         : FrameLines(state) - kShutterMarginLines;
}

/* Rounds down to whole lines of 25 us, but never below one. At 30 fps a long exposure of 10000 us
   gives 400 lines, 10 us gives 1, and 50000 us is cut from 2000 to 1329. */
static u32 ShutterLines(const State* state, u32 us) {
    return Clamp(us / (kLineNs / 1000), 1, MaxShutterLines(state));
}

static int Write(SensorHandle* sensor, const SensorRegPair* pairs, u32 count) {
    return sensor->i2c->arrayWrite(sensor->i2c, &sensor->i2cConfig, pairs, count);
}

/* Sends the whole group that belongs to the role, not just what changed. The linear role uses the
   long registers, and only that group carries frame length and orientation. */
static int WriteSettings(SensorHandle* sensor) {
    State* state = StateOf(sensor);
    const SensorRegPair shortExposure[] = {
        {kRegShortShutter, (u16)state->shutterLines},
        {kRegShortGain, (u16)state->gain},
    };
    const SensorRegPair longExposure[] = {
        {kRegFrameLines, (u16)FrameLines(state)},
        {kRegOrientation, (u16)state->orientation},
        {kRegLongShutter, (u16)state->shutterLines},
        {kRegLongGain, (u16)state->gain},
    };
    const int result = state->role == kShortExposure ? Write(sensor, shortExposure, COUNT_OF(shortExposure))
                                                     : Write(sensor, longExposure, COUNT_OF(longExposure));

    /* A failed write leaves the flag set, so the next AeNotify tries again. */
    state->changed = result != 0;
    return result;
}

static int PowerOn(SensorHandle* sensor, u32 pad) {
    const ISensorIfAPI* host = sensor->services;

    /* The host starts the planes in order, so the long exposure comes first and brings the sensor up for both. */
    if (StateOf(sensor)->role == kShortExposure) {
        return 0;
    }
    /* The reset call with 0 comes first and the one with 1 last, so the bus, clock and power are
       set up in between. */
    host->reset(pad, 0);
    host->setIoPad(pad, kSensorBusMipi, 0);
    host->setCsiClock(pad, kSensorCsiClock216M);
    host->setCsiLanes(pad, kLaneCount, 1);
    host->setCsiLongPackets(pad, 0, kRaw12Packets, 0);
    host->setHdrMode(pad, sensor->hdrMode);
    host->setMclk(pad, 1, kSensorMclk24M);
    host->powerDown(pad, 1);
    return host->reset(pad, 1);
}

static int PowerOff(SensorHandle* sensor, u32 pad) {
    const ISensorIfAPI* host = sensor->services;

    /* Stops AeNotify from writing to a sensor that is about to lose its clock. Only a new Init
       sets it again. */
    StateOf(sensor)->streaming = false;
    host->reset(pad, 0);
    host->powerDown(pad, 0);
    host->setCsiClock(pad, kSensorCsiClockOff);
    return host->setMclk(pad, 0, kSensorMclk24M);
}

static int Init(SensorHandle* sensor) {
    State* state = StateOf(sensor);
    const SensorRes* res = &sensor->resolutions[sensor->currentResolution];
    /* The mode comes last, so that the size is in place when streaming starts. In HDR the short
       handle sends this list, so the size is the one selected on that handle. */
    const SensorRegPair start[] = {
        {kRegWidth, (u16)res->width},
        {kRegHeight, (u16)res->height},
        {kRegMode, state->role == kLinear ? kModeStreaming : kModeStreaming | kModeHdr},
    };

    /* The last plane starts the stream, when both have their settings. */
    if (WriteSettings(sensor) != 0 || (state->role != kLongExposure && Write(sensor, start, COUNT_OF(start)) != 0)) {
        return -1;
    }
    state->streaming = true;
    return 0;
}

/* Runs at whichever stage is notified first; the cleared flag then makes later calls do nothing
   until another setting changes. Before streaming, changes wait for Init, which writes them
   regardless of the flag. */
static int AeNotify(SensorHandle* sensor, u32 stage) {
    const State* state = StateOf(sensor);

    (void)stage;
    return state->streaming && state->changed ? WriteSettings(sensor) : 0;
}

static int GetSensorId(SensorHandle* sensor, u32* id) {
    u16 value = 0;
    const int result = sensor->i2c->read(sensor->i2c, &sensor->i2cConfig, kRegChipId, &value);

    *id = value;
    return result;
}

static int GetResolutionCount(SensorHandle* sensor, u32* count) {
    (void)sensor;
    *count = kResolutionCount;
    return 0;
}

/* Gives a pointer into the handle's own table, not a copy, so a caller's edit would reach Init. A
   bad index leaves the entry untouched. */
static int GetResolution(SensorHandle* sensor, u32 index, SensorRes** entry) {
    if (index >= kResolutionCount) {
        return -1;
    }
    *entry = &sensor->resolutions[index];
    return 0;
}

static int GetCurrentResolution(SensorHandle* sensor, u32* index, SensorRes** entry) {
    *index = sensor->currentResolution;
    return GetResolution(sensor, *index, entry);
}

/* Takes effect at the next start. */
static int SetResolution(SensorHandle* sensor, u32 index) {
    /* Init indexes the table without a check, so a bad index must be refused here. */
    if (index >= kResolutionCount) {
        return -1;
    }
    sensor->currentResolution = index;
    return 0;
}

static int GetOrientation(SensorHandle* sensor, u32* orientation) {
    *orientation = StateOf(sensor)->orientation;
    return 0;
}

static int SetOrientation(SensorHandle* sensor, u32 orientation) {
    State* state = StateOf(sensor);

    /* Drops all bits but mirror and flip before they can reach the register. */
    state->orientation = orientation & (kSensorMirror | kSensorFlip);
    state->changed = true;
    /* The frame during which the read-out turns round is torn. */
    if (state->streaming && state->role != kShortExposure) {
        sensor->services->skipFrames(sensor->pad, state->fpsX1000, kFramesToSettle);
    }
    return 0;
}

/* Tells what SetShutter would settle on, without storing it: 1010 us gives 40 lines, so 1000 us. */
static u32 TryShutter(SensorHandle* sensor, u32 us) {
    return ShutterLines(StateOf(sensor), us) * (kLineNs / 1000);
}

static int GetShutter(SensorHandle* sensor, u32* us) {
    *us = StateOf(sensor)->shutterLines * (kLineNs / 1000);
    return 0;
}

static int SetShutter(SensorHandle* sensor, u32 us) {
    State* state = StateOf(sensor);

    state->shutterLines = ShutterLines(state, us);
    state->changed = true;
    return 0;
}

/* The maximum follows the current frame rate, so it must be read again after SetFps. At 1 fps it
   is 39996 * 25000 = 999900000 ns, which fits 32 bits. */
static int GetShutterInfo(SensorHandle* sensor, SensorShutterInfo* info) {
    info->maxNs = MaxShutterLines(StateOf(sensor)) * kLineNs;
    info->minNs = kLineNs;
    info->stepNs = kLineNs;
    return 0;
}

static u32 TryGain(SensorHandle* sensor, u32 gain) {
    (void)sensor;
    /* Clamps first, then rounds down to a step: 1500 becomes 93 * 16 = 1488. */
    return Clamp(gain, kSensorUnityGain, kMaxGain) / kGainStep * kGainStep;
}

static int GetGain(SensorHandle* sensor, u32* gain) {
    *gain = StateOf(sensor)->gain;
    return 0;
}

static int SetGain(SensorHandle* sensor, u32 gain) {
    State* state = StateOf(sensor);

    /* Goes through TryGain, so the stored gain is exactly the one a trial reported. */
    state->gain = TryGain(sensor, gain);
    state->changed = true;
    return 0;
}

static int GetGainRange(SensorHandle* sensor, u32* min, u32* max) {
    (void)sensor;
    *min = kSensorUnityGain;
    *max = kMaxGain;
    return 0;
}

static u32 GetFps(SensorHandle* sensor) {
    return StateOf(sensor)->fpsX1000;
}

static int SetFps(SensorHandle* sensor, u32 fps) {
    State* state = StateOf(sensor);
    /* Below 1000 the value is whole frames per second: 25 becomes 25000, while 29970 is taken as
       29.97 fps. Zero stays zero and is refused below. */
    const u32 fpsX1000 = fps < 1000 ? fps * 1000 : fps;

    if (fpsX1000 < kMinFps * 1000 || fpsX1000 > kMaxFps * 1000) {
        return -1;
    }
    state->fpsX1000 = fpsX1000;
    /* The new rate must be stored first, as the limit is worked out from it. Going from 15 to 30
       fps cuts a long shutter of 2000 lines to 1329; going back does not restore it. */
    state->shutterLines = Clamp(state->shutterLines, 1, MaxShutterLines(state));
    state->changed = true;
    return 0;
}

static void DescribeSensor(SensorHandle* sensor, enum Role role) {
    static const char kModel[] = "demo_sensor";
    /* Either HDR plane reports both exposures, not just its own. */
    const u32 exposures = role == kLinear ? 1 : 2;
    u32 i;

    /* sizeof counts the closing zero, so the copied name is terminated. */
    for (i = 0; i < sizeof kModel; ++i) {
        sensor->model[i] = kModel[i];
    }
    for (i = 0; i < kResolutionCount; ++i) {
        sensor->resolutions[i] = kResolutions[i];
    }
    sensor->i2cConfig = (SensorI2cCfg){.format = kSensorI2cA16D16, .speedHz = kI2cSpeedHz, .slave = kSlaveAddress};
    sensor->exposureTiming = (SensorExposureTiming){kGainDelayFrames, kShutterDelayFrames, exposures, exposures};
    sensor->busType = kSensorBusMipi;
    sensor->precision = kSensorPrecision12;
    sensor->mipi = (SensorMipiParams){.laneCount = kLaneCount, .dataKind = kSensorMipiRaw};
    sensor->hdrMode = role == kLinear ? kSensorHdrOff : kSensorHdrVirtualChannel;
    sensor->virtualChannels = exposures;
}

/* The handle's private data must already point at its state, because the role is read from there.
   The other members return to their starting values, and those not named become zero or false. */
static int InitHandle(SensorHandle* sensor) {
    State* state = StateOf(sensor);

    *state = (State){.role = state->role,
                     .shutterLines = kInitialShutterLines,
                     .gain = kSensorUnityGain,
                     .fpsX1000 = kMaxFps * 1000};
    DescribeSensor(sensor, state->role);
    sensor->powerOn = PowerOn;
    sensor->powerOff = PowerOff;
    sensor->init = Init;
    sensor->aeNotify = AeNotify;
    sensor->getSensorId = GetSensorId;
    sensor->getResolutionCount = GetResolutionCount;
    sensor->getResolution = GetResolution;
    sensor->getCurrentResolution = GetCurrentResolution;
    sensor->setResolution = SetResolution;
    sensor->getOrientation = GetOrientation;
    sensor->setOrientation = SetOrientation;
    sensor->tryShutter = TryShutter;
    sensor->getShutter = GetShutter;
    sensor->setShutter = SetShutter;
    sensor->getShutterInfo = GetShutterInfo;
    sensor->tryGain = TryGain;
    sensor->getGain = GetGain;
    sensor->setGain = SetGain;
    sensor->getGainRange = GetGainRange;
    sensor->getFps = GetFps;
    sensor->setFps = SetFps;
    return 0;
}

/* Indexes without a check, so the pad must be in range. The role is stored before the pointer is
   handed out, ready for InitHandle. */
static State* StateFor(u32 pad, enum Role role) {
    g_states[pad][role].role = role;
    return &g_states[pad][role];
}

int DemoSensorRegister(u32 pad) {
    /* The versions are compared before anything is registered, so a mismatch leaves nothing to
       undo. */
    if (DrvSensorHandleVer(kSensorHandleMajor, kSensorHandleMinor) != 0 ||
        DrvSensorIFVer(kSensorIfMajor, kSensorIfMinor) != 0 || DrvSensorI2CVer(kSensorI2cMajor, kSensorI2cMinor) != 0) {
        return -1;
    }
    /* The order matters: the pad is tested before StateFor uses it as an index. */
    if (pad >= kSensorPadCount || DrvRegisterSensorDriverEx(pad, InitHandle, StateFor(pad, kLinear)) != 0) {
        return -1;
    }
    if (DrvRegisterPlaneDriverEx(pad, kShortPlane, InitHandle, StateFor(pad, kShortExposure)) != 0 ||
        DrvRegisterPlaneDriverEx(pad, kLongPlane, InitHandle, StateFor(pad, kLongExposure)) != 0) {
        /* The linear driver is registered by now, so a plane that fails must not leave it behind. */
        DrvSensorRelease(pad);
        return -1;
    }
    return 0;
}

/* The states are static, so there is no memory of the driver's own to free. */
void DemoSensorRelease(u32 pad) {
    DrvSensorRelease(pad);
}
