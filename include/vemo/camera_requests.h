/*
 * The requests that the camera core serves itself: ids and payloads for VemoIspApiSet and VemoIspApiGet. Those of the
 * algorithms are in <vemo/algo_if.h>, and travel the same way.
 *
 * A request needs an open channel and a payload of exactly the size of the type named beside its id. Payloads are
 * kernel memory, aligned as their types require.
 */
#ifndef VEMO_CAMERA_REQUESTS_H
#define VEMO_CAMERA_REQUESTS_H

#include <vemo/camera.h>
#include <vemo/camera_3a.h>
#include <vemo/isp_stats.h>
#include <vemo/types.h>

/* What a request answers. An algorithm's refusal is passed on as it is, and so is a -1 of the camera core. */
enum CameraRequestResult {
    kRequestRefused = -1,
    kRequestDone = 0,
    kRequestFailed = 5,    /* statistics too, while there are none */
    kRequestNoChannel = 6, /* or the channel does not run the algorithm */
    kRequestBadWindow = 7,
    kRequestNoData = 12, /* no payload, or a zero address or size in it */
    kRequestBadSize = 14,
    kRequestBadId = 15, /* not served in this direction */
};

enum CameraRequestId {
    kRequestIspRoot = 0x0066, /* get CameraIspRoot; needs no channel */

    kRequestAeStatistics = 0x2E01,       /* get CameraAeStatistics */
    kRequestHistogram0 = 0x2E02,         /* get CameraHistogram */
    kRequestHistogram1 = 0x2E03,         /* get CameraHistogram */
    kRequestAeInitStatus = 0x2E04,       /* get CameraAeInitStatus */
    kRequestAeStatus = 0x2E05,           /* get CameraAeStatus */
    kRequestAeParam = 0x2E06,            /* set CameraAeParam */
    kRequestAwbStatistics = 0x2E07,      /* get CameraAwbStatistics */
    kRequestCustom3A = 0x2E08,           /* set CameraCus3AEnable, or null for none; needs no channel */
    kRequestAwbStatus = 0x2E09,          /* get CameraAwbStatus */
    kRequestAwbParam = 0x2E0A,           /* set CameraAwbParam */
    kRequestAeBlocks = 0x2E0B,           /* set a u32 CameraAeBlocks; a get leaves the payload alone */
    kRequestAwbSampling = 0x2E0C,        /* CameraAwbSampling */
    kRequestAfStatistics = 0x2E0D,       /* get CameraAfStatistics */
    kRequestAfWindow = 0x2E0E,           /* CameraAfWindow */
    kRequestAfFilter = 0x2E0F,           /* CameraAfFilter */
    kRequestAfFilterSq = 0x2E10,         /* IspAfFilterSq */
    kRequestAfRoiMode = 0x2E11,          /* CameraAfRoiMode */
    kRequestHistogramWindow = 0x2E12,    /* CameraHistoWindow */
    kRequestResolution = 0x2E13,         /* get CameraResolution */
    kRequestOutputImage = 0x2E14,        /* CameraOutputImage, in a get that acts */
    kRequestCaptureCount = 0x2E15,       /* get a u32: the stores finished since a capture was armed */
    kRequestHdrRawImage = 0x2E16,        /* set CameraHdrRawImage */
    kRequestFrameMeta = 0x2E17,          /* get CameraFrameMetaRequest */
    kRequestSensorRegister = 0x2E18,     /* SensorI2cReq */
    kRequestAwbShortStatistics = 0x2E19, /* get CameraAwbStatistics, of an HDR pair's short exposure */
    kRequestRawImage = 0x2E1A,           /* CameraRawImage, in a get that acts */
    kRequestIrHistogram = 0x2E1E,        /* get CameraIrHistogram */
    kRequestAfStatus = 0x2E20,           /* get CameraAfStatus */
    kRequestAfParam = 0x2E21,            /* set CameraAfParam */
    kRequestAeCrop = 0x2E22,             /* set CameraStatisticsCrop; a get leaves the payload alone */
    kRequestAwbCrop = 0x2E23,            /* the same */
    kRequestAfYParam = 0x2E24,           /* IspAfYParam */
    kRequestAfSource = 0x2E25,           /* a u32 IspStatsSource */
    kRequestAfPreFilter = 0x2E26,        /* IspAfPreFilter */
    kRequestAfYMap = 0x2E27,             /* IspAfYMap */
    kRequestAfLdg = 0x2E28,              /* IspAfLdg */

    /* The first u32 of a payload of any size that holds one. */
    kRequestAeDebug = 0x3000,
    kRequestAwbDebug = 0x3001,
    kRequestAwbRelaxFrame = 0x3002, /* from this frame on AWB runs less often; a set limits it to 100 */
    kRequestUserWord = 0x3003,      /* only kept */
};

/* The folder of the tuning files, cut to fit. */
typedef struct CameraIspRoot {
    char path[64];
} CameraIspRoot;

typedef struct CameraAeStatistics {
    u32 blocksAcross, blocksDown;
    IspAeBlock blocks[128 * 90];
} CameraAeStatistics;
VEMO_ASSERT_SIZE(CameraAeStatistics, 46088);

typedef struct CameraAwbStatistics {
    u32 blocksAcross, blocksDown;
    IspAwbBlock blocks[kIspAwbMaxBlocksAcross * kIspAwbMaxBlocksDown];
} CameraAwbStatistics;
VEMO_ASSERT_SIZE(CameraAwbStatistics, 34568);

typedef struct CameraAfStatistics {
    u8 windows[kIspAfWindows][kIspAfRowBytes];
} CameraAfStatistics;
VEMO_ASSERT_SIZE(CameraAfStatistics, 7168);

typedef struct CameraHistogram {
    u16 bins[128];
} CameraHistogram;

typedef struct CameraIrHistogram {
    u16 bins[256];
} CameraIrHistogram;

/* Blocks across by blocks down. This chip has only the last. */
enum CameraAeBlocks {
    kCameraAeBlocks16x24,
    kCameraAeBlocks32x24,
    kCameraAeBlocks64x48,
    kCameraAeBlocks64x45,
    kCameraAeBlocks128x80,
    kCameraAeBlocks128x90,
    kCameraAeBlocks32x32,
};

typedef struct CameraAwbSampling {
    u32 blocksAcross; /* 6 to 128 */
    u32 blocksDown;   /* 5 to 90 */
    u32 sampling;     /* a set reads the low byte */
} CameraAwbSampling;

/* The part of the image that is measured, in pixels. */
typedef struct CameraStatisticsCrop {
    u16 x, y, width, height;
} CameraStatisticsCrop;

typedef struct CameraAfWindow {
    u8 index;           /* 0 to 15 */
    IspAfWindow window; /* in 1/1024 of the image; a set limits the ends to 1023 */
} CameraAfWindow;
VEMO_ASSERT_SIZE(CameraAfWindow, 20);

typedef struct CameraAfFilter {
    IspAfFilterAttr filter;
    u8 unused[56];
} CameraAfFilter;
VEMO_ASSERT_SIZE(CameraAfFilter, 140);

typedef struct CameraResolution {
    u32 width, height;
    u32 kind;   /* the caller's: 0 the output, 1 the raw image, 2 the raw image in 12 bits */
    u32 format; /* a CameraPixelFormat */
} CameraResolution;

/* Arms or disarms a capture into the caller's memory. The size must be the node's own. */
typedef struct CameraOutputImage {
    u32 enable;
    u32 width, height;
    BusAddr address;
    u32 node; /* a CameraStoreNode; both of pipe 0 capture its raw input */
} CameraOutputImage;
VEMO_ASSERT_SIZE(CameraOutputImage, 20);

/* The same for the raw input of pipe 1, on a real-time HDR channel. */
typedef struct CameraHdrRawImage {
    u32 enable;
    u32 width, height;
    BusAddr address;
    u32 reserved;
    CameraPixelFormat format;
} CameraHdrRawImage;
VEMO_ASSERT_SIZE(CameraHdrRawImage, 24);

/* Arms a capture of a real-time channel's raw input, at the sensor's size. */
typedef struct CameraRawImage {
    u32 pipe;
    BusAddr address;
} CameraRawImage;

#endif
