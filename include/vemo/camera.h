/*
 * The camera core: channels, and the raw DMAs that feed and tap them. Most callers reach it through <vemo/vpe_isp.h>,
 * which has the order of a whole capture.
 *
 *   CameraInit
 *     VemoCameraOpen                            again, to re-open the channel with other attributes
 *       CameraRawStore, CameraRawFetch, CameraRawFetchTrigger
 *       CameraIspCheckIrq                       from the handler of line CameraIsp_GetIrqNum
 *     VemoCameraClose
 *   CameraDeInit
 *
 * Unless a function says otherwise it may sleep, and returns 0, or -1 on failure.
 */
#ifndef VEMO_CAMERA_H
#define VEMO_CAMERA_H

#include <vemo/allocator.h>
#include <vemo/isp_config.h>
#include <vemo/isp_stats.h>
#include <vemo/types.h>

VEMO_BEGIN_DECLS

enum { kCameraChannels = 32, kCameraNone = -1 };

/* An IspInputMode. Frame, frame HDR and frame bypass are the frame modes. */
typedef u32 ChannelMode;

/* The camera core's pixel-format codes, or kCameraNone. */
typedef s32 CameraPixelFormat;
enum {
    kCameraBayer8 = 0,
    kCameraBayer10 = 1,
    kCameraBayer12 = 2,
    kCameraBayer16 = 3,
    kCameraYuv422 = 4,
    kCameraYuv420 = 5,
    kCameraBayerCompressed = 6,
};

/* The same numbers as VifHdrMode. */
typedef u32 CameraHdrType;
enum {
    kCameraHdrOff = 0,
    kCameraHdrVirtualChannel = 1,
    kCameraHdrLineOverlap = 2,
    kCameraHdrEmbedded = 3, /* the sensor fuses the exposures, so the channel's mode is a linear one */
    kCameraHdrLineInterleaved = 4,
};

/* What boot firmware that started the sensor hands over. The camera core takes only the white-balance gains. */
typedef struct CameraSensorEarlyInit {
    u32 revision; /* R, G and B (1024 = 1x) start at gains[2] in revision 0, and at gains[0] in revision 1 */
    u32 size;     /* 0: there is no such block */
    u8 exposure[24];
    u16 gains[5];
    u8 reserved[30];
} CameraSensorEarlyInit;
VEMO_ASSERT_SIZE(CameraSensorEarlyInit, 72);
VEMO_ASSERT_OFFSET(CameraSensorEarlyInit, gains, 32);

typedef struct CameraOpenAttr {
    u32 deviceId;
    u32 cropX, cropY;
    u32 width, height; /* of the crop */
    CameraPixelFormat pixelFormat;
    s32 bayerId; /* 0 to 3 an IspBayerOrder, 4 to 11 an RGB-IR pattern, or kCameraNone */
    ChannelMode mode;
    CameraHdrType hdrType;
    u32 yuvOrder;                           /* luma comes first in orders 0 and 2 */
    const MemAllocatorCallbacks* allocator; /* copied; null keeps the one in use */
    u32 channel;
    u32 outputWidth, outputHeight; /* not read: they follow from the crop and the rotation */
    u32 reserved[2];
    u32 sensorWidth, sensorHeight; /* the image that is cropped; raised to hold the crop */
    BusAddr imiAddress;            /* of the on-chip HDR line buffer, or 0 */
    u32 openImi;
    s32 sensorId;  /* the sensor's pad, or kCameraNone */
    s32 vifWdmaId; /* the VIF pipe that captures it, or kCameraNone to look it up */
    u32 dnrLevel;  /* 0 off, 1 and 2 on; rotation needs it */
    u32 rotation;  /* IspRotation */
    u8 ackTie;
    CameraSensorEarlyInit earlyInit;
} CameraOpenAttr;
VEMO_ASSERT_SIZE32(CameraOpenAttr, 172);

typedef struct CameraRawFetchCfg {
    u32 pitch; /* bytes */
    u32 width, height;
    u32 fetchMode; /* the pixels that the DMA skips at the start of a line */
    CameraPixelFormat pixelFormat;
    s32 bayerId;
    u32 yuvOrder;
    BusAddr address; /* rounded up to 16; 0 keeps the present one */
    u32 compress;    /* run without a trigger; with frameIndex, also compress 10 and 12 bits */
    u32 frameIndex;  /* alternate between two buffers */
    CameraHdrType hdrType;
} CameraRawFetchCfg;
VEMO_ASSERT_SIZE(CameraRawFetchCfg, 44);

/* Where CameraRawStore taps the ISP. */
enum CameraStoreNode {
    kCameraNodePipe0 = 0,
    kCameraNodePipe1 = 1,
    kCameraNodePipe0Tail = 2,
    kCameraNodePipe1Tail = 3, /* not on this chip, like the denoised node */
    kCameraNodeYuvPort = 4,
    kCameraNodeDenoised = 5,
    kCameraNodeBayerTap = 6,
    kCameraNodeIr = 7, /* half the width and height */
    kCameraNodeYuvCrop = 8,
    kCameraNodeYuvSecondTap = 9,
    kCameraNodeAnyPipe = 10,
};

typedef struct CameraRawStoreCfg {
    u32 pitch[2]; /* bytes */
    u32 width, height;
    CameraPixelFormat pixelFormat; /* on the external output, kCameraBayer16 makes the CPU write the registers */
    u32 reserved;
    BusAddr address[2]; /* rounded up to 16 */
    u32 compress;       /* these two as in CameraRawFetchCfg */
    u32 frameIndex;
    u32 packing;   /* written by the call: the IspPrecision in memory */
    u16 enable;    /* the external output only, like the format and the crop */
    u32 yuvFormat; /* IspExtWdmaFormat */
    u16 cropEnable;
    u32 cropX, cropY, cropWidth, cropHeight; /* a size other than width x height is overwritten */
    u32 wdmaPipe;                            /* kCameraNodeAnyPipe only */
} CameraRawStoreCfg;
VEMO_ASSERT_SIZE(CameraRawStoreCfg, 76);

typedef struct CameraFramePts {
    u64 timeStamp;
} CameraFramePts;

enum { kCameraMetaStatisticsBytes = 6912 };

/* The focus statistics that travel with a frame. */
typedef struct VemoVpeIspMetaBuffer {
    u16 version; /* 0 */
    u32 roiMode; /* IspAfRoiMode */
    u16 windowCount;
    u16 roiCount;
    IspAfWindow windows[kIspAfWindows];
    u8 statistics[kCameraMetaStatisticsBytes];
} VemoVpeIspMetaBuffer;
VEMO_ASSERT_SIZE(VemoVpeIspMetaBuffer, 7180);
VEMO_ASSERT_OFFSET(VemoVpeIspMetaBuffer, statistics, 268);

/* Loads the ISP's register defaults and enables its interrupts. */
s32 CameraInit(void);

/* Gives back the command-queue engines that the camera core took. */
s32 CameraDeInit(void);

/*
 * Opens a channel, and loads <isp root>/iqfile<pad>.bin or else the built-in tuning. A real-time channel needs a free
 * command-queue engine, and its VIF input masked during the call. An open channel is re-opened, for the same sensor
 * only, and keeps its exposure and white balance. A re-open that is refused changes nothing; one that runs out of
 * memory leaves the channel closed. When the module's start-up could not give the sensor's work queue its slots or
 * its thread, a frame-mode channel with a sensor, whose exposure that queue applies, is refused; other channels open.
 * From the open of any of them but a real-time channel of YUV input until the last channel closes, each frame that a
 * streaming sensor writes to memory through port 0 of a VIF pipe, as a real-time HDR channel does with every frame of
 * its sensor, is one that the queue cannot take, and is logged as two error lines, "SensorFrameDoneISR, error!
 * nRet=-1, ..." and "pData=...". Each line has a rate limit of its own, at most 10 in 5 s, and the first one printed
 * once the 5 s are over comes behind the count of those dropped, "ReportLostSensorFrame: <count> callbacks
 * suppressed". Clearing kIspLogError quiets them.
 */
s32 VemoCameraOpen(const CameraOpenAttr* attr);

/* Closes a channel, after up to 200 ms of waiting for its frames that a command queue is still running. */
void VemoCameraClose(u32 channel);

/* The same for channel 0 on pad 0, with no size and no format. */
s32 CameraOpen(ChannelMode mode);
void CameraClose(void);

/* Sets read DMA 0 or 1 up for a frame in memory. */
s32 CameraRawFetch(u32 channel, u32 pipe, const CameraRawFetchCfg* request);

/* Starts that DMA. Through a command queue, the frame's last pipe also waits for its end and writes its fence. */
s32 CameraRawFetchTrigger(u32 channel, u32 pipe);

/* Sets up the DMA that writes a CameraStoreNode to memory. */
s32 CameraRawStore(u32 channel, u32 node, CameraRawStoreCfg* request);

/* Lets pipe 0 acknowledge its input asynchronously; a frame-mode channel takes it with its next frame. */
s32 CameraIspConfigAckTie1(u32 channel, u8 enable);

/* Ties a time stamp to the current channel's latest exposure, for the last 16 frames. */
s32 CameraIsp_SetNextFramePTS(const CameraFramePts* pts);

/* Fills `buffer` with the channel's focus windows and, once there are some, their statistics. */
s32 CameraIspAssignMetadataBuffer(u32 channel, VemoVpeIspMetaBuffer* buffer);

/* DrvIsp_GetIrqNum, DrvIsp_EnableIrq and DrvIsp_CheckIrq (<vemo/isp.h>) on the one ISP. They do not sleep. */
s32 CameraIsp_GetIrqNum(u32* number);
s32 CameraIspEnableIrq(u32 checkId, u32 enable);
s32 CameraIspCheckIrq(u32 checkId, u32* state);

VEMO_END_DECLS

#endif
