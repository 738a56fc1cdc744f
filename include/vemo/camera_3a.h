/*
 * The records with which a caller runs exposure, white balance or focus itself ("custom 3A"). They are payloads of
 * VemoIspApiSet and VemoIspApiGet. Units are those of <vemo/ae.h>.
 */
#ifndef VEMO_CAMERA_3A_H
#define VEMO_CAMERA_3A_H

#include <vemo/ae.h>
#include <vemo/isp_stats.h>
#include <vemo/types.h>

/* Non-zero hands that algorithm to the caller. */
typedef struct CameraCus3AEnable {
    u8 ae, awb, af;
} CameraCus3AEnable;
VEMO_ASSERT_SIZE(CameraCus3AEnable, 3);

/* What the sensor and the ISP can do. */
typedef struct CameraAeInitStatus {
    u32 size;
    char sensorName[32]; /* empty */
    u32 shutterUs;       /* the first one, like sensorGain and shortShutterUs */
    u32 shutterStepNs;
    u32 maxShutterUs;
    u32 minShutterUs;
    u32 sensorGain; /* the maximum */
    u32 minSensorGain;
    u32 maxSensorGain;
    u32 ispGain;
    u32 maxIspGain;
    u32 fNumber;
    u32 shortShutterUs;
    u32 shortShutterStepNs;
    u32 shortMaxShutterUs;
    u32 shortMinShutterUs;
    u32 shortMinSensorGain;
    u32 shortMaxSensorGain;
    u32 blocksAcross, blocksDown;
} CameraAeInitStatus;
VEMO_ASSERT_SIZE(CameraAeInitStatus, 108);
VEMO_ASSERT_OFFSET(CameraAeInitStatus, sensorGain, 52);

typedef struct __attribute__((packed)) CameraAeStatus {
    u32 size; /* the caller's */
    u32 reserved[2];
    u32 blocksAcross, blocksDown;
    u32 reservedAfterBlocks;
    AeExposureValues longExposure;
    AeExposureValues shortExposure;
    u32 meanLuma;
    u8 hdrKind; /* enum AeHdrKind */
    u32 fNumber;
    u32 frameRate;
    u32 luma;
} CameraAeStatus;
VEMO_ASSERT_SIZE(CameraAeStatus, 65);
VEMO_ASSERT_OFFSET(CameraAeStatus, hdrKind, 52);

typedef struct CameraAeParam {
    u32 size;
    u32 changed; /* 0 repeats the exposure in use, and the rest is not read */
    AeExposureValues longExposure;
    AeExposureValues shortExposure;
    s32 bv;
    u32 brightness; /* the mean of Y, 0 to 255 */
    u32 reserved;
    u16 fNumber;
    u32 frameRateRequest;
    u32 luma;
} CameraAeParam;
VEMO_ASSERT_SIZE(CameraAeParam, 56);

typedef struct __attribute__((packed)) CameraAwbStatus {
    u32 size; /* the caller's, like the reserved words */
    u32 blocksAcross, blocksDown;
    u32 gainR, gainG, gainB;
    u32 reserved;
    u8 hdr;
    u32 reservedAfterHdr;
    s32 bv;
    u32 luma;
} CameraAwbStatus;
VEMO_ASSERT_SIZE(CameraAwbStatus, 41);
VEMO_ASSERT_OFFSET(CameraAwbStatus, bv, 33);

typedef struct CameraAwbParam {
    u32 size;
    u32 changed;
    u32 gainR, gainG, gainB;
    u32 colorTemp; /* kelvin */
} CameraAwbParam;
VEMO_ASSERT_SIZE(CameraAwbParam, 24);

/* Positions are in the lens motor's own steps. */
typedef struct CameraAfStatus {
    u32 size; /* the caller's */
    u32 minPosition, maxPosition, position;
} CameraAfStatus;
VEMO_ASSERT_SIZE(CameraAfStatus, 16);

typedef struct CameraAfParam {
    u32 size;
    u32 changed;
    u32 position;
} CameraAfParam;
VEMO_ASSERT_SIZE(CameraAfParam, 12);

/* See IspAfWindowConfig. */
typedef struct CameraAfRoiMode {
    u32 mode;
    u32 count;
} CameraAfRoiMode;

typedef struct CameraHistoWindow {
    IspHistoWindow window;
    u16 histogram; /* 0 or 1 */
} CameraHistoWindow;
VEMO_ASSERT_SIZE(CameraHistoWindow, 10);

/* How a frame was exposed. */
typedef struct CameraFrameMeta {
    u32 shutterUs;
    u32 sensorGain;
    u32 colorTemp;
} CameraFrameMeta;

typedef struct CameraFrameMetaRequest {
    u64 timeStamp; /* as given to VemoVpeIspNextFramePTS */
    CameraFrameMeta meta;
} CameraFrameMetaRequest;
VEMO_ASSERT_SIZE(CameraFrameMetaRequest, 24);

#endif
