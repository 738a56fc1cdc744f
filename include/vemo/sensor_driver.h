/*
 * What a sensor driver or a lens-motor (VCM) driver is written against. Drivers are modules of their own, so every
 * record here has a fixed layout; examples/ holds a complete driver.
 *
 * Call order:
 *   DrvSensorHandleVer, DrvSensorIFVer, DrvSensorI2CVer
 *   DrvRegisterSensorDriver; for an HDR sensor also DrvRegisterPlaneDriver, once per exposure
 *   ... the host calls the handle's operations, which use its `i2c` and `services` ...
 *   DrvSensorRelease
 *
 * Everything here runs in process context and returns 0, or -1 on failure, unless it says otherwise. Registering
 * and releasing must not overlap with other use of the same pad.
 */
#ifndef VEMO_SENSOR_DRIVER_H
#define VEMO_SENSOR_DRIVER_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

enum {
    kSensorPadCount = 4,
    kSensorPlaneCount = 4,
    kSensorResCount = 12,
    kSensorNameSize = 32,
    kSensorUnityGain = 1024,
    kSensorMaxBurst = 16 /* values in one burst write */
};

/* The versions of this header's records, for the three version checks. */
enum {
    kSensorHandleMajor = 2,
    kSensorHandleMinor = 2,
    kSensorIfMajor = 2,
    kSensorIfMinor = 1,
    kSensorI2cMajor = 1,
    kSensorI2cMinor = 1
};

/* Register (A) and data (D) width in bits. Both go over the bus high byte first. */
typedef u32 SensorI2cFormat;
enum { kSensorI2cA8D8 = 0, kSensorI2cA16D8 = 1, kSensorI2cA8D16 = 2, kSensorI2cA16D16 = 3 };

typedef u32 SensorBusType;
enum { kSensorBusParallel = 0, kSensorBusMipi = 1, kSensorBusBt601 = 2, kSensorBusBt656 = 3, kSensorBusBt1120 = 4 };

/* Bits per sample. */
typedef u32 SensorPrecision;
enum {
    kSensorPrecision8 = 0,
    kSensorPrecision10 = 1,
    kSensorPrecision16 = 2,
    kSensorPrecision12 = 3,
    kSensorPrecision14 = 4
};

/* How a MIPI sensor delivers its exposures. */
typedef u32 SensorHdrMode;
enum {
    kSensorHdrOff = 0,
    kSensorHdrLineOverlap = 1,
    kSensorHdrVirtualChannel = 2, /* needs nothing of the receiver */
    kSensorHdrEmbedded8 = 3,
    kSensorHdrEmbedded10 = 4,
    kSensorHdrEmbedded12 = 5,
    kSensorHdrEmbedded14 = 6, /* the receiver cannot take this one */
    kSensorHdrEmbedded16 = 7,
    kSensorHdrLineInterleaved = 8
};

/* The master clock that a pad drives. The two 37.125 MHz codes need the device tree's consent. */
typedef u32 SensorMclk;
enum {
    kSensorMclk27M = 0,
    kSensorMclk21M6 = 1,
    kSensorMclk12M = 2,
    kSensorMclk5M4 = 3,
    kSensorMclk36M = 4,
    kSensorMclk54M = 5,
    kSensorMclk43M2 = 6,
    kSensorMclk61M7 = 7,
    kSensorMclk72M = 8,
    kSensorMclk48M = 9,
    kSensorMclk24M = 10,
    kSensorMclk37M125 = 11,
    kSensorMclk37M125Alternate = 12
};

/* The receiver's clock. This chip has only "off" and 216 MHz; the others give -2. */
typedef s32 SensorCsiClock;
enum {
    kSensorCsiClockOff = -1,
    kSensorCsiClock108M = 0,
    kSensorCsiClock86M = 1,
    kSensorCsiClock144M = 2,
    kSensorCsiClock172M = 3,
    kSensorCsiClock216M = 4,
    kSensorCsiClock288M = 5,
    kSensorCsiClock40M = 6,
    kSensorCsiClock24M = 7,
    kSensorCsiClock12M = 8,
    kSensorCsiClock123M = 9
};

enum { kSensorMirror = 1, kSensorFlip = 2 };          /* the bits of an orientation */
enum { kSensorAeFrameEnd = 0, kSensorAeChanged = 1 }; /* the stage of an AE notification */
enum { kSensorMipiYuv = 0, kSensorMipiRaw = 1 };      /* SensorMipiParams.dataKind */

typedef struct SensorI2cCfg {
    u32 mode;
    SensorI2cFormat format;
    u32 speedHz;
    u16 slave; /* 8-bit form: the 7-bit address shifted left by one */
    u16 reserved;
} SensorI2cCfg;
VEMO_ASSERT_SIZE(SensorI2cCfg, 16);

typedef struct SensorRegPair {
    u16 reg;
    u16 value;
} SensorRegPair;

typedef struct SensorI2cBurst {
    u16 reg;
    u16 reserved;
    u8* data;
} SensorI2cBurst;
VEMO_ASSERT_SIZE32(SensorI2cBurst, 8);

/*
 * The pad's I2C master. The host fills it after the driver's init function has returned, so that function cannot
 * use it yet. The array operations stop at the first failure.
 */
typedef struct I2cHandle I2cHandle;
struct I2cHandle {
    u32 reserved[2];
    u32 pad;
    int (*open)(I2cHandle* i2c, const SensorI2cCfg* cfg);
    int (*close)(I2cHandle* i2c, const SensorI2cCfg* cfg);
    int (*write)(I2cHandle* i2c, const SensorI2cCfg* cfg, u16 reg, u16 value);
    int (*read)(I2cHandle* i2c, const SensorI2cCfg* cfg, u16 reg, u16* value);
    int (*arrayWrite)(I2cHandle* i2c, const SensorI2cCfg* cfg, const SensorRegPair* pairs, u32 count);
    int (*burstWrite)(I2cHandle* i2c, const SensorI2cCfg* cfg, const SensorI2cBurst* burst, u32 count);
    int (*burstRead)(I2cHandle* i2c, const SensorI2cCfg* cfg, const SensorI2cBurst* burst, u32 count);
    int (*arrayRead)(I2cHandle* i2c, const SensorI2cCfg* cfg, SensorRegPair* pairs, u32 count);
    void* driverData;
};
VEMO_ASSERT_OFFSET32(I2cHandle, open, 12);
VEMO_ASSERT_SIZE32(I2cHandle, 48);

/* What the host does for a driver on the chip's side of the pad. */
typedef struct ISensorIfAPI {
    void* reserved[2];
    /* Drive the two control pins. */
    int (*powerDown)(u32 pad, u32 level);
    int (*reset)(u32 pad, u32 level);
    int (*setMclk)(u32 pad, u32 enable, SensorMclk clock);
    /* 0 when the pad can drive that clock. */
    int (*queryMclk)(u32 pad, SensorMclk clock);
    /* The data lanes that the board has wired to the pad. */
    int (*queryLaneCount)(u32 pad, u8* lanes);
    int (*setIoPad)(u32 pad, SensorBusType bus, u32 padMode);
    int (*setCsiClock)(u32 pad, SensorCsiClock clock);
    /* Brings the receiver up for 1, 2 or 4 data lanes. */
    int (*setCsiLanes)(u32 pad, u32 lanes, u32 unused);
    /* Enables long-packet data types: bit n of the three masks together is type 0x10 + n. */
    int (*setCsiLongPackets)(u32 pad, u16 mask0, u16 mask1, u16 mask2);
    void* unused;
    /* Pads 0 and 1 use skip0 for both. */
    int (*setCsiClockDataSkip)(u32 pad, u8 skip0, u8 skip1);
    int (*setHdrMode)(u32 pad, SensorHdrMode mode);
    int (*setYuvOrderSwap)(u32 pad, u32 swap);
    /* Keeps the next frames out of the pipeline; `fps` is plain, or x 1000 from 1000 up. One skip at a time. */
    int (*skipFrames)(u32 pad, u32 fps, u32 frames);
} ISensorIfAPI;
VEMO_ASSERT_OFFSET32(ISensorIfAPI, setCsiClockDataSkip, 48);
VEMO_ASSERT_SIZE32(ISensorIfAPI, 64);

typedef struct SensorRes {
    u32 width;
    u32 height;
    u32 maxFps;
    u32 minFps;
    u32 cropX;
    u32 cropY;
    u32 outputWidth;
    u32 outputHeight;
    char description[kSensorNameSize];
} SensorRes;
VEMO_ASSERT_SIZE(SensorRes, 64);

/* How many frames pass before a new gain or shutter shows in the picture. */
typedef struct SensorExposureTiming {
    u32 gainDelay;
    u32 shutterDelay;
    u32 gainControlCount;
    u32 shutterControlCount;
} SensorExposureTiming;

typedef struct SensorParallelParams {
    u32 vsyncPolarity;
    u32 hsyncPolarity;
    u32 timing[3]; /* passed through to the upper layer */
} SensorParallelParams;

typedef struct SensorMipiParams {
    u32 laneCount;
    u32 dataKind; /* kSensorMipiRaw, or anything else for YUV */
    u32 yuvOrder; /* 0 or 1 */
    u32 hsyncMode;
    u32 sampleDelay;
} SensorMipiParams;

typedef struct SensorShutterInfo {
    u32 reserved;
    u32 maxNs;
    u32 minNs;
    u32 stepNs;
} SensorShutterInfo;
VEMO_ASSERT_SIZE(SensorShutterInfo, 16);

/* What an analog video decoder sees on one input. Values out of range become the error codes. */
enum { kSensorAnadecStatusError = 3, kSensorAnadecTransferError = 4, kSensorAnadecSourceError = 2 };
typedef struct SensorAnadecSrcAttr {
    u32 status;         /* 0 no signal, 1 and 2 valid */
    u32 transferFormat; /* 0-3 */
    u32 sourceFormat;   /* 0-1 */
    u32 width;
    u32 height;
    u32 fps;
} SensorAnadecSrcAttr;
VEMO_ASSERT_SIZE(SensorAnadecSrcAttr, 24);

/*
 * One sensor, or one plane (exposure) of it. The host clears the record, sets the fields marked "host" and hands it
 * to the driver's init function, which fills in the rest. An operation may be null; it returns 0 for success.
 */
typedef struct SensorHandle SensorHandle;
struct SensorHandle {
    u32 version;
    char model[kSensorNameSize];
    u32 reservedAfterModel;
    void* privateData; /* host: the last argument of the registration */
    u32 reservedAfterPrivate;
    SensorI2cCfg i2cConfig;
    I2cHandle* i2c;         /* host */
    ISensorIfAPI* services; /* host */
    SensorExposureTiming exposureTiming;
    SensorParallelParams parallel;
    u32 reservedAfterParallel;
    u32 bayerOrder;   /* 0-3 */
    u32 rgbIrPattern; /* 0 none, 1-8 */
    SensorBusType busType;
    SensorPrecision precision;
    u32 reservedAfterPrecision[2];
    u32 pad; /* host */
    u32 reservedAfterPad[2];
    u32 currentResolution;
    SensorRes resolutions[kSensorResCount];
    SensorMipiParams mipi;
    SensorHdrMode hdrMode; /* read from plane 0 */
    u32 virtualChannels;
    u32 reservedAfterMipi[3];
    u32 bt656Param;
    u8 padFlag; /* passed through to SensorPadInfo */
    u8 reservedAfterFlag[11];

    int (*powerOn)(SensorHandle* sensor, u32 pad);
    int (*powerOff)(SensorHandle* sensor, u32 pad);
    int (*init)(SensorHandle* sensor); /* negative for failure */
    int (*postInit)(SensorHandle* sensor, u32 pad);
    void* unusedAfterPostInit[4];
    int (*getSensorId)(SensorHandle* sensor, u32* id);
    int (*getResolution)(SensorHandle* sensor, u32 index, SensorRes** entry);
    int (*getCurrentResolution)(SensorHandle* sensor, u32* index, SensorRes** entry);
    int (*setResolution)(SensorHandle* sensor, u32 index);
    int (*getOrientation)(SensorHandle* sensor, u32* orientation);
    int (*setOrientation)(SensorHandle* sensor, u32 orientation);
    void* unusedAfterOrientation;
    int (*aeNotify)(SensorHandle* sensor, u32 stage); /* negative for failure */
    int (*getShutter)(SensorHandle* sensor, u32* us);
    int (*setShutter)(SensorHandle* sensor, u32 us);
    int (*getGain)(SensorHandle* sensor, u32* gain);
    int (*setGain)(SensorHandle* sensor, u32 gain);
    void* unusedAfterGain;
    int (*getGainRange)(SensorHandle* sensor, u32* min, u32* max);
    u32 (*getFps)(SensorHandle* sensor); /* x 1000, or plain below 1000 */
    int (*setFps)(SensorHandle* sensor, u32 fps);
    void* unusedAfterFps[2];
    int (*getShutterInfo)(SensorHandle* sensor, SensorShutterInfo* info);
    int (*getResolutionCount)(SensorHandle* sensor, u32* count);
    int (*customFunction)(SensorHandle* sensor, u32 command, uintptr_t argument);
    void* unusedAfterCustom;
    int (*getAnadecSrcAttr)(SensorHandle* sensor, u32 plane, SensorAnadecSrcAttr* attr);
    int (*setAnadecSrcAttr)(SensorHandle* sensor, u32 plane, SensorAnadecSrcAttr* attr);
    u32 (*tryGain)(SensorHandle* sensor, u32 gain);  /* the gain that the sensor would really apply */
    u32 (*tryShutter)(SensorHandle* sensor, u32 us); /* likewise */
    int (*switchSensor)(SensorHandle* sensor, u32 id);
    int (*getSwitchId)(SensorHandle* sensor, u32* id);
};
VEMO_ASSERT_OFFSET32(SensorHandle, privateData, 40);
VEMO_ASSERT_OFFSET32(SensorHandle, i2cConfig, 48);
VEMO_ASSERT_OFFSET32(SensorHandle, exposureTiming, 72);
VEMO_ASSERT_OFFSET32(SensorHandle, bayerOrder, 112);
VEMO_ASSERT_OFFSET32(SensorHandle, pad, 136);
VEMO_ASSERT_OFFSET32(SensorHandle, resolutions, 152);
VEMO_ASSERT_OFFSET32(SensorHandle, hdrMode, 940);
VEMO_ASSERT_OFFSET32(SensorHandle, bt656Param, 960);
VEMO_ASSERT_OFFSET32(SensorHandle, powerOn, 976);
VEMO_ASSERT_OFFSET32(SensorHandle, aeNotify, 1036);
VEMO_ASSERT_OFFSET32(SensorHandle, getShutterInfo, 1080);
VEMO_ASSERT_OFFSET32(SensorHandle, tryGain, 1104);
VEMO_ASSERT_SIZE32(SensorHandle, 1120);

/* The host has no services for a lens motor. */
typedef struct IVcmIfAPI {
    void* reserved[2];
} IVcmIfAPI;

typedef struct VcmHandle VcmHandle;
struct VcmHandle {
    u32 driverData[13];
    I2cHandle* i2c;      /* host */
    IVcmIfAPI* services; /* host */
    int (*powerOn)(VcmHandle* vcm, u32 pad);
    void* unused;
    int (*init)(VcmHandle* vcm);
    int (*setPosition)(VcmHandle* vcm, u32 position);
    int (*getPosition)(VcmHandle* vcm, u32* position);
    int (*getPositionRange)(VcmHandle* vcm, u32* min, u32* max);
};
VEMO_ASSERT_OFFSET32(VcmHandle, i2c, 52);
VEMO_ASSERT_SIZE32(VcmHandle, 84);

/* Fills in the handle during registration. The result is ignored. */
typedef int (*SensorInitFunction)(SensorHandle* sensor);
typedef int (*VcmInitFunction)(VcmHandle* vcm);

/* Each fails when the major version differs from the host's; another minor version is only reported. */
int DrvSensorHandleVer(u32 major, u32 minor);
int DrvSensorIFVer(u32 major, u32 minor);
int DrvSensorI2CVer(u32 major, u32 minor);

/* Registers the pad's sensor. Fails when it has one. The sensor stays off until the upper layer enables it. */
int DrvRegisterSensorDriver(u32 pad, SensorInitFunction init);
int DrvRegisterSensorDriverEx(u32 pad, SensorInitFunction init, void* privateData);

/* Registers plane 0-3 of the pad. The planes take the sensor's place while the pad is in plane mode. */
int DrvRegisterPlaneDriver(u32 pad, u32 plane, SensorInitFunction init);
int DrvRegisterPlaneDriverEx(u32 pad, u32 plane, SensorInitFunction init, void* privateData);

/* Overrides a handle's slave address (8-bit form); 0 keeps it. Without a sensor -2, without the plane -1. */
int DrvRegisterSensorI2CSlaveID(u32 pad, u16 slave);
int DrvRegisterPlaneI2CSlaveID(u32 pad, u32 plane, u16 slave);

/* Removes the pad's sensor and planes. Once it returns, the host calls none of their operations. */
int DrvSensorRelease(u32 pad);

/* Registers and removes the pad's lens motor. */
int DrvRegisterVcmDriver(u32 pad, VcmInitFunction init);
int DrvReleaseVcmDriver(u32 pad);

/* One register on I2C adapter `master`; `slave` is in 8-bit form. */
int WriteRegisterPair(u32 master, u32 slave, u16 reg, u16 value, SensorI2cFormat format);
int ReadRegisterPair(u32 master, u32 slave, u16 reg, u16* value, SensorI2cFormat format);

/* `length` bytes from `reg` on, in format kSensorI2cA8D8 or kSensorI2cA16D8. */
int ReadRegisterBurst(u32 master, u32 slave, u16 reg, u8* buffer, u32 length, SensorI2cFormat format);

/* log2(x) and log10(x) in 8.24 fixed point; 0 with a kernel warning for x = 0. Any context. */
u64 EXT_log_2(u32 x);
u64 intlog10(u32 x);

/* Logs the gains 1-4999 in steps of 0.3 dB, as a check of intlog10. */
int DrvSensorTest(void);

VEMO_END_DECLS

#endif
