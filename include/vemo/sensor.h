/*
 * Using the sensors that drivers have registered (see <vemo/sensor_driver.h>). The Vemo_SNR_ functions serve the
 * upper layer; the DrvSensor and DrvVcm functions speak the drivers' own codes and serve exposure and focus control.
 *
 * Call order:
 *   Vemo_SNR_SetPlaneMode (it also tells the VIF which pad feeds which devices)
 *   Vemo_SNR_QueryResCount, Vemo_SNR_GetRes, Vemo_SNR_SetRes, Vemo_SNR_SetFPS
 *   Vemo_SNR_SensorEnable
 *   Vemo_SNR_GetInfo, Vemo_SNR_GetPlaneInfo, to configure the VIF with
 *   Vemo_SNR_SensorDisable
 *
 * Everything here may sleep, and returns 0, or -1 on failure, unless it says otherwise. Where the pad has no driver,
 * or the driver lacks the operation, a setter does nothing and a getter answers 0; both succeed.
 */
#ifndef VEMO_SENSOR_H
#define VEMO_SENSOR_H

#include <vemo/sensor_driver.h>
#include <vemo/types.h>
#include <vemo/vif.h>

VEMO_BEGIN_DECLS

enum { kVemoSnrHdrUnknown = 6 };

/* Fields that do not apply to the pad's bus keep what the caller put there. */
typedef struct VemoSnrInfo {
    VifIntfMode interfaceMode;
    VifHdrMode hdrMode; /* or kVemoSnrHdrUnknown */
    u32 planeCount;
    u32 parallelTiming[3];
    u32 reservedAfterParallel[2];
    SensorHdrMode mipiHdrMode;
    u32 reservedAfterMipi;
    u32 bt656Param;
    u32 reservedAfterBt656;
    u8 earlyInit;
    u8 padding;
    VifRect crop; /* of the current resolution */
    u16 reservedAfterCrop[3];
    u32 height;
    u32 reservedAfterHeight;
    u32 fpsX1000;
} VemoSnrInfo;
VEMO_ASSERT_OFFSET(VemoSnrInfo, mipiHdrMode, 32);
VEMO_ASSERT_OFFSET(VemoSnrInfo, bt656Param, 40);
VEMO_ASSERT_OFFSET(VemoSnrInfo, crop, 50);
VEMO_ASSERT_OFFSET(VemoSnrInfo, height, 64);
VEMO_ASSERT_SIZE(VemoSnrInfo, 76);

typedef struct VemoSnrPlaneInfo {
    VifRect crop;
    VifPixelFormat pixelFormat;
    VifPrecision precision;
    u32 reserved;
    u32 virtualChannels;
    char model[kSensorNameSize];
    u32 shutterUs;
    u32 sensorGain;
    u32 ispGain;
} VemoSnrPlaneInfo;
VEMO_ASSERT_OFFSET(VemoSnrPlaneInfo, model, 24);
VEMO_ASSERT_SIZE(VemoSnrPlaneInfo, 68);

typedef SensorRes VemoSnrRes;
typedef SensorAnadecSrcAttr VemoSnrAnadecSrcAttr;

typedef struct VemoSnrEarlyInitInfo {
    VifPixelFormat pixelFormat;
    VifPrecision precision;
    u32 width;
    u32 height;
    u32 fps;
    u32 shutterUs;
    u32 gain;
    u32 reserved[3];
    u32 earlyInit;
} VemoSnrEarlyInitInfo;
VEMO_ASSERT_SIZE(VemoSnrEarlyInitInfo, 44);

typedef struct SensorPadInfo {
    SensorBusType busType;
    SensorMipiParams mipi;
    u32 reservedAfterMipi[3];
    u32 bt656Param;
    u32 hsyncPolarity;
    u32 vsyncPolarity;
    u32 parallelTiming[3];
    SensorHdrMode hdrMode;
    u32 reservedAfterHdr;
    u32 planeCount; /* registered one after another from plane 0 */
    u8 padFlag;
} SensorPadInfo;
VEMO_ASSERT_OFFSET(SensorPadInfo, bt656Param, 36);
VEMO_ASSERT_OFFSET(SensorPadInfo, hdrMode, 60);
VEMO_ASSERT_SIZE(SensorPadInfo, 76);

enum { kSensorRgbIrNone = 8 };
enum { kSensorYuvOrderYuyv = 0, kSensorYuvOrderYvyu = 1, kSensorYuvOrderUyvy = 2, kSensorYuvOrderVyuy = 3 };

typedef struct SensorPlaneInfo {
    u32 pad;
    u32 width;
    u32 height;
    u32 maxFps;
    u32 minFps;
    u32 cropX;
    u32 cropY;
    u32 bayerOrder;
    u32 rgbIrCode; /* 0-7, or kSensorRgbIrNone */
    SensorPrecision precision;
    u32 virtualChannels;
    SensorExposureTiming exposureTiming;
    char model[kSensorNameSize];
    u32 shutterUs;
    u32 sensorGain;
    u32 ispGain;
    u32 yuvOrder; /* kSensorYuvOrder... */
    u8 isRaw;     /* 1 for Bayer or RGB-IR data */
} SensorPlaneInfo;
VEMO_ASSERT_OFFSET(SensorPlaneInfo, exposureTiming, 44);
VEMO_ASSERT_OFFSET(SensorPlaneInfo, shutterUs, 92);
VEMO_ASSERT_SIZE(SensorPlaneInfo, 112);

typedef struct SensorI2cReq {
    u32 slave;         /* 8-bit form */
    u32 registerBytes; /* 1 or 2, like dataBytes */
    u32 dataBytes;
    u32 speedHz;
    u32 reg;
    u32 data;
} SensorI2cReq;
VEMO_ASSERT_SIZE(SensorI2cReq, 24);

/* ---- The upper layer's calls ---- */

/* Chooses between the pad's sensor handle (0) and its plane handles, and maps the pad onto its VIF devices. */
int Vemo_SNR_SetPlaneMode(u32 pad, u32 enable);

/* Powers and initialises the sensor and its lens motor. A parallel or MIPI sensor that stalls is started again. */
int Vemo_SNR_SensorEnable(u32 pad);

/* Powers the sensor off. */
int Vemo_SNR_SensorDisable(u32 pad);

/* Describe the pad, and one of its planes (any number outside plane mode). Both fail without a driver. */
int Vemo_SNR_GetInfo(u32 pad, VemoSnrInfo* info);
int Vemo_SNR_GetPlaneInfo(u32 pad, u32 plane, VemoSnrPlaneInfo* info);

/* List the driver's resolutions and choose one. The two that return a resolution fail without a driver. */
int Vemo_SNR_QueryResCount(u32 pad, u32* count);
int Vemo_SNR_GetRes(u32 pad, u32 index, VemoSnrRes* res);
int Vemo_SNR_GetCurRes(u32 pad, u8* index, VemoSnrRes* res);
int Vemo_SNR_SetRes(u32 pad, u32 index);

/* Both give the rate as the driver does: x 1000, or plain below 1000. Without a driver *fps stays. */
int Vemo_SNR_GetFPS(u32 pad, u32* fps);
int Vemo_SNR_GetFPS_x1000(u32 pad, u32* fps);

/* Both hand the rate to the driver unchanged; the second refuses values below 1000. */
int Vemo_SNR_SetFPS(u32 pad, u32 fps);
int Vemo_SNR_SetFPS_x1000(u32 pad, u32 fpsX1000);

/* Mirror (left-right) and flip (top-bottom), each 0 or 1. */
int Vemo_SNR_GetOrien(u32 pad, u8* mirror, u8* flip);
int Vemo_SNR_SetOrien(u32 pad, u8 mirror, u8 flip);

/* A command whose meaning the driver defines. */
int Vemo_SNR_CustFunction(u32 pad, u32 command, uintptr_t argument);

/* Read and set what an analog decoder expects on input `plane`. */
int Vemo_SNR_GetAnadecSrcAttr(u32 pad, u32 plane, VemoSnrAnadecSrcAttr* attr);
int Vemo_SNR_SetAnadecSrcAttr(u32 pad, u32 plane, const VemoSnrAnadecSrcAttr* attr);

/* Choose among several sensors that share one pad, and tell which is chosen. */
int Vemo_SNR_SwitchSensor(u32 pad, u32 id);
int Vemo_SNR_GetSwitchSensorId(u32 pad, u32* id);

/* How the boot firmware left the sensor. No firmware starts one on this system, so sizes and exposure are 0. */
int Vemo_SNR_GetEarlyInitSnrInfo(u32 pad, VemoSnrEarlyInitInfo* info);

/* ---- By pad. In plane mode a setter reaches every plane and a getter the first that can answer. ---- */

/* What Vemo_SNR_SensorEnable and Vemo_SNR_SensorDisable do. */
int DrvSensorInit(u32 pad);
int DrvSensorDeInit(u32 pad);

/* 0 when the pad has a sensor or a plane 0. */
int DrvSensorExist(u32 pad);

/* Stores non-zero while the pad is in plane mode. */
int DrvSensorGetPlaneMode(u32 pad, u32* mode);

/* The frame rate, x 1000 or plain below 1000. */
int DrvSensorSetFPS(u32 pad, u32 fps);
int DrvSensorGetFPS(u32 pad, u32* fps);

/* kSensorMirror and kSensorFlip. */
int DrvSensorSetOrien(u32 pad, u32 orientation);
int DrvSensorGetOrien(u32 pad, u32* orientation);

/* The chip id that the sensor reports. -1 without a driver or an answer, -2 when the driver cannot ask. */
int DrvSensorGetID(u32 pad, u32* id);

/* The pad's bus. Fails without a driver. */
int DrvSensorGetInfo(u32 pad, SensorPadInfo* info);

/* -2 without that handle; also -2, with the record filled, when the driver cannot tell its shutter or gain. */
int DrvSensorGetPlaneInfo(u32 pad, u32 plane, SensorPlaneInfo* info);

/* Describes every pad in at most `size` bytes of text and returns its length. */
int DrvSensorShowInfo(char* buffer, u32 size);

/* One register of any device on the pad's I2C master. A failed read leaves `data` 0. */
int DrvSensorI2cRead(u32 pad, SensorI2cReq* request);
int DrvSensorI2cWrite(u32 pad, const SensorI2cReq* request);

/* Hands the boot firmware's settings to the driver, if the firmware started the sensor. */
int DrvSensorEarlyInitSync(u32 pad);

/* The state of that firmware: always -1, none. */
int DrvEarlyInitGetStatus(void);
int qvx_sensor_early_init_check_ready(void);

/* ---- By VIF channel, which the VIF's pad map turns into a pad and plane. Gains are x 1024. ---- */

/* Set the exposure. A driver may hold the values back until the next notification. */
int DrvSensorSetUs(u32 channel, u32 us);
int DrvSensorSetGain(u32 channel, u32 gain);

/* `stage` is kSensorAeChanged after a change; the host itself sends kSensorAeFrameEnd every frame. */
int DrvSensorAeNotify(u32 channel, u32 stage);

/* What the sensor would really apply, without changing it; all ones for a channel without a pad. */
u32 DrvSensorTryShutter(u32 channel, u32 us);
u32 DrvSensorTryGain(u32 channel, u32 gain);

/* The limits of gain and shutter. */
int DrvSensorGetAEMinMaxGain(u32 channel, u32* min, u32* max);
int DrvSensorGetShutterInfo(u32 channel, SensorShutterInfo* info);

/* DrvSensorGetPlaneInfo for the channel's pad and plane. */
int DrvSensorGetPlaneInfoByChn(u32 channel, SensorPlaneInfo* info);

/* Move the lens and ask where it is and can go, in the motor's own steps. */
int DrvVcmSetPos(u32 channel, u32 position);
int DrvVcmGetCurPos(u32 channel, u32* position);
int DrvVcmGetMinMaxPos(u32 channel, u32* min, u32* max);

VEMO_END_DECLS

#endif
