/*
 * The HDMI transmitter. It sends what a display device (<vemo/disp.h>) of the same timing produces.
 *
 * Call order:
 *   VemoHdmitxCreateInstance
 *   VemoHdmitxSetAttrBegin, VemoHdmitxSetAttr, VemoHdmitxSetAttrEnd     again for every change of mode
 *   mute, signal, infoframes and sink questions, as needed
 *   VemoHdmitxDestroyInstance
 *
 * From VemoHdmitxSetAttrEnd on, a task of the driver's follows the hot-plug line, reads the sink's EDID and brings the
 * link up. There may be two instances, but they share the one transmitter. <vemo/hdmitx_api.h> has the finer controls.
 *
 * Every function may sleep and answers a VemoHdmitxResult. The caller serialises the calls of an instance, and creation
 * and destruction against each other.
 */
#ifndef VEMO_HDMITX_H
#define VEMO_HDMITX_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

typedef struct HdmitxCtxEntry* VemoHdmitxHandle;

typedef u32 VemoHdmitxResult;
enum {
    VEMO_HDMITX_OK = 0,
    VEMO_HDMITX_BAD_ARGUMENT = 1, /* a null handle or record, among others */
    VEMO_HDMITX_FAILED = 5,
};

/*
 * The first four double as the bits of a mask. Only RGB444 and YUV444 can be sent, and at 8 bits a component whatever
 * the depth. KApi_HDMITx_CheckLegalTiming (<vemo/hdmitx_api.h>) weighs only the sink and the pixel clock, so its 0 for
 * YUV422 or for 10 and 12 bits does not mean that they go out: the colour converter refuses YUV422 and YUV420.
 */
typedef u32 VemoHdmitxColor;
enum {
    VEMO_HDMITX_COLOR_RGB444 = 1,
    VEMO_HDMITX_COLOR_YUV444 = 2,
    VEMO_HDMITX_COLOR_YUV422 = 4,
    VEMO_HDMITX_COLOR_YUV420 = 8,
    VEMO_HDMITX_COLOR_AUTO = 16, /* as the sink's EDID suggests */
};

typedef u32 VemoHdmitxDepth;
enum {
    VEMO_HDMITX_DEPTH_NO_ID,
    VEMO_HDMITX_DEPTH_24_BITS,
    VEMO_HDMITX_DEPTH_30_BITS,
    VEMO_HDMITX_DEPTH_36_BITS,
    VEMO_HDMITX_DEPTH_48_BITS,
};

typedef u32 VemoHdmitxOutputMode;
enum {
    VEMO_HDMITX_MODE_DVI = 0,
    VEMO_HDMITX_MODE_HDMI = 2,
    VEMO_HDMITX_MODE_AUTO = 4, /* HDMI when the sink's EDID has an HDMI block */
};

/*
 * The exported timings, which the records of this header take. They are numbered apart from <vemo/hdmitx_api.h>'s
 * HdmitxDrvTiming (VEMO_HDMITX_1920X1080P60 is 8, HDMITX_1920X1080P60 is 13), and both are u32, so the compiler passes
 * either. The transmitter cannot send 3840x2160 at 24, 50 or 60 Hz, nor any 3840x2160 with a depth above 24 bits:
 * it sends nothing above 340 MHz. VemoHdmitxSetAttr takes such a timing and succeeds, and the timing generator keeps
 * the one that it had.
 */
typedef u32 HdmitxTiming;
enum {
    VEMO_HDMITX_720X480P60,
    VEMO_HDMITX_720X576P50,
    VEMO_HDMITX_1280X720P60,
    VEMO_HDMITX_1280X720P50,
    VEMO_HDMITX_1920X1080P24,
    VEMO_HDMITX_1920X1080P25,
    VEMO_HDMITX_1920X1080P30,
    VEMO_HDMITX_1920X1080P50,
    VEMO_HDMITX_1920X1080P60,
    VEMO_HDMITX_3840X2160P24,
    VEMO_HDMITX_3840X2160P25,
    VEMO_HDMITX_3840X2160P30,
    VEMO_HDMITX_3840X2160P50,
    VEMO_HDMITX_3840X2160P60,
    VEMO_HDMITX_1024X768P60,
    VEMO_HDMITX_1366X768P60,
    VEMO_HDMITX_1440X900P60,
    VEMO_HDMITX_1280X800P60,
    VEMO_HDMITX_1280X1024P60,
    VEMO_HDMITX_1680X1050P60,
    VEMO_HDMITX_1600X1200P60,
    VEMO_HDMITX_2560X1440P30,
    VEMO_HDMITX_1920X1200P60,
    VEMO_HDMITX_1280X720P2997,
    VEMO_HDMITX_1280X720P5994,
    VEMO_HDMITX_1920X1080P2997,
    VEMO_HDMITX_1920X1080P5994,
    VEMO_HDMITX_2560X1440P50,
    VEMO_HDMITX_2560X1440P60,
    VEMO_HDMITX_3840X2160P2997,
    VEMO_HDMITX_1920X1080P2398,
    VEMO_HDMITX_800X600P60,
    VEMO_HDMITX_TIMING_COUNT
};

typedef u32 HdmitxAudioFreq;
enum {
    HDMITX_AUDIO_NO_SIGNAL,
    HDMITX_AUDIO_32K,
    HDMITX_AUDIO_44K,
    HDMITX_AUDIO_48K,
    HDMITX_AUDIO_88K,
    HDMITX_AUDIO_96K,
    HDMITX_AUDIO_176K,
    HDMITX_AUDIO_192K,
    HDMITX_AUDIO_FREQ_COUNT
};

typedef u32 VemoHdmitxAudioChannels;
enum { VEMO_HDMITX_AUDIO_CH_2, VEMO_HDMITX_AUDIO_CH_8 };

typedef u32 HdmitxAudioCoding;
enum { HDMITX_AUDIO_PCM, HDMITX_AUDIO_NON_PCM };

typedef u32 HdmitxAudioSource;
enum { HDMITX_SOURCE_PCM, HDMITX_SOURCE_DSD, HDMITX_SOURCE_HBR, HDMITX_SOURCE_NONE };

typedef struct VemoHdmitxAttrConfig {
    u8 bVideoEn; /* whether the five fields below are to be applied */
    VemoHdmitxColor enInColor;
    VemoHdmitxColor enOutColor;
    VemoHdmitxDepth enColorDepth;
    VemoHdmitxOutputMode enOutputMode;
    HdmitxTiming enOutputTiming;
    u8 bAudioEn; /* likewise, for the rest */
    HdmitxAudioFreq enAudioFreq;
    VemoHdmitxAudioChannels enAudioCh;
    HdmitxAudioCoding enAudioCode;
    HdmitxAudioSource enAudioFmt;
} VemoHdmitxAttrConfig;
VEMO_ASSERT_SIZE(VemoHdmitxAttrConfig, 44);
VEMO_ASSERT_OFFSET(VemoHdmitxAttrConfig, bAudioEn, 24);

enum {
    VEMO_HDMITX_MUTE_VIDEO = 1,
    VEMO_HDMITX_MUTE_AUDIO = 2,
    VEMO_HDMITX_MUTE_AV = 4, /* asks the sink to mute both */
};

typedef struct VemoHdmitxMuteConfig {
    u8 bEn;
    u32 enType; /* VEMO_HDMITX_MUTE_ bits */
} VemoHdmitxMuteConfig;
VEMO_ASSERT_SIZE(VemoHdmitxMuteConfig, 8);

enum { HDMITX_EDID_BLOCK_BYTES = 128 };

enum {
    VEMO_HDMITX_SINK_EDID_DATA,
    VEMO_HDMITX_SINK_HDMI_SUPPORT,
    VEMO_HDMITX_SINK_COLOR_FORMAT,
    VEMO_HDMITX_SINK_HPD_STATUS,
    VEMO_HDMITX_SINK_INFO_COUNT
};

typedef struct VemoHdmitxEdidData {
    u8 u8BlockId; /* in: 0, or anything else for the first extension */
    u8 au8EdidData[HDMITX_EDID_BLOCK_BYTES];
} VemoHdmitxEdidData;

/*
 * The mask is of VemoHdmitxColor bits, where RGB444 and YUV444 make 0x3. KApi_HDMITx_GetColorFormatFromEDID numbers
 * its bits by HdmitxColor instead, and answers 0x5 for the same two.
 */
typedef struct VemoHdmitxColorFormats {
    HdmitxTiming enTiming; /* in */
    u32 u32ColorFmtMask;
} VemoHdmitxColorFormats;

typedef struct VemoHdmitxSinkInfoConfig {
    u32 enType; /* VEMO_HDMITX_SINK_, which picks the member below */
    union {
        VemoHdmitxEdidData stEdid;
        u8 bHdmiSupport;
        VemoHdmitxColorFormats stColor;
        u8 bHpdStatus;
    };
} VemoHdmitxSinkInfoConfig;
VEMO_ASSERT_SIZE(VemoHdmitxSinkInfoConfig, 136);

/* The fields of an AVI infoframe, numbered as in CTA-861. */
typedef u32 HdmitxScan;
enum { HDMITX_SCAN_NO_DATA, HDMITX_SCAN_OVERSCAN, HDMITX_SCAN_UNDERSCAN, HDMITX_SCAN_FUTURE };

typedef u32 HdmitxAfd;
enum {
    HDMITX_AFD_SAME_AS_PICTURE = 8,
    HDMITX_AFD_4_3_CENTER = 9,
    HDMITX_AFD_16_9_CENTER = 10,
    HDMITX_AFD_14_9_CENTER = 11,
    HDMITX_AFD_OTHER = 15,
};

typedef u32 HdmitxAspect;
enum { HDMITX_ASPECT_NONE, HDMITX_ASPECT_4_3, HDMITX_ASPECT_16_9, HDMITX_ASPECT_21_9 };

typedef u32 HdmitxColorimetry;
enum {
    HDMITX_COLORIMETRY_NO_DATA,
    HDMITX_COLORIMETRY_SMPTE170M,
    HDMITX_COLORIMETRY_ITUR709,
    HDMITX_COLORIMETRY_EXTENDED,
    HDMITX_COLORIMETRY_OF_TIMING,
};

typedef u32 HdmitxExtColorimetry;
enum {
    HDMITX_EXT_XVYCC601,
    HDMITX_EXT_XVYCC709,
    HDMITX_EXT_SYCC601,
    HDMITX_EXT_ADOBEYCC601,
    HDMITX_EXT_ADOBERGB,
    HDMITX_EXT_BT2020CYCC,
    HDMITX_EXT_BT2020YCC,
    HDMITX_EXT_BT2020RGB, /* sent with the code of BT2020YCC */
};

typedef u32 HdmitxRange;
enum { HDMITX_RANGE_LIMITED = 0, HDMITX_RANGE_FULL = 1, HDMITX_RANGE_SELECTABLE = 16 };

typedef struct VemoHdmitxAviInfo {
    HdmitxScan enScanInfo;
    u8 bA0; /* 1: the active format is valid */
    VemoHdmitxColor enColor;
    u8 bAfdPresent;
    HdmitxAfd enAfd;
    HdmitxAspect enAspect;
    HdmitxColorimetry enColorimetry;
    HdmitxExtColorimetry enExtColorimetry;
    HdmitxTiming enTiming;
    HdmitxRange enQuantRange;
} VemoHdmitxAviInfo;
VEMO_ASSERT_SIZE(VemoHdmitxAviInfo, 40);

/* Neither text needs a terminator. */
typedef struct VemoHdmitxSpdInfo {
    char vendor[8];
    char product[16];
} VemoHdmitxSpdInfo;

/* Goes out as the channel status; the audio infoframe itself follows the attributes. */
typedef struct VemoHdmitxAudioInfo {
    u32 u32Channels;
    HdmitxAudioCoding enCode;
    HdmitxAudioFreq enFreq;
} VemoHdmitxAudioInfo;

enum { VEMO_HDMITX_INFOFRAME_AVI, VEMO_HDMITX_INFOFRAME_SPD, VEMO_HDMITX_INFOFRAME_AUDIO, VEMO_HDMITX_INFOFRAME_COUNT };

typedef struct VemoHdmitxInfoFrameConfig {
    u8 bEn;     /* 0: go back to the driver's own content */
    u32 enType; /* VEMO_HDMITX_INFOFRAME_, which picks the member below */
    union {
        VemoHdmitxAviInfo stAvi;
        VemoHdmitxSpdInfo stSpd;
        VemoHdmitxAudioInfo stAudio;
    };
} VemoHdmitxInfoFrameConfig;
VEMO_ASSERT_SIZE(VemoHdmitxInfoFrameConfig, 48);

/* A record of zeros leaves the hardware as it is. */
typedef struct HdmitxDriveCurrent {
    u8 au8Tap1[4];      /* per lane, 6 bits */
    u8 au8Tap2[4];      /* per lane, 6 bits */
    u8 au8PowerDown[3]; /* 4 bits each */
} HdmitxDriveCurrent;
VEMO_ASSERT_SIZE(HdmitxDriveCurrent, 11);

/* The bits of the debug level. */
enum {
    HDMITX_DEBUG_DRIVER = 0x01,
    HDMITX_DEBUG_DDC = 0x04,
    HDMITX_DEBUG_EDID = 0x08, /* together with HDMITX_DEBUG_DRIVER */
    HDMITX_DEBUG_REGISTERS = 0x10,
    HDMITX_DEBUG_OS = 0x20,
    HDMITX_DEBUG_INTERFACE = 0x10000,
    HDMITX_DEBUG_QUERIES = 0x20000,
    HDMITX_DEBUG_CONTEXTS = 0x40000,
};

/**
 * Starts the clock and the transmitter, with the output muted. `id` is the caller's own, for VemoHdmitxGetInstance.
 * A failure that leaves `*handle` non-null has still taken an instance, which is to be destroyed.
 */
VemoHdmitxResult VemoHdmitxCreateInstance(VemoHdmitxHandle* handle, u32 id);

/** Finds the first instance that was created with `id`. */
VemoHdmitxResult VemoHdmitxGetInstance(VemoHdmitxHandle* handle, u32 id);

/** Powers the transmitter down and stops its clock, even when the other instance remains. */
VemoHdmitxResult VemoHdmitxDestroyInstance(VemoHdmitxHandle handle);

/** Turns the output off, and stops following the hot-plug line. */
VemoHdmitxResult VemoHdmitxSetAttrBegin(VemoHdmitxHandle handle);

/** A value out of range becomes its field's default; an invalid timing is logged and leaves the earlier one. */
VemoHdmitxResult VemoHdmitxSetAttr(VemoHdmitxHandle handle, const VemoHdmitxAttrConfig* attributes);

/**
 * Turns the output on and looks at the link every 10 ms until it is up or 501 ms have passed, so it returns at about
 * 510 ms at most; it succeeds either way, without a sink too. A sink whose EDID blocks do not all answer at once can
 * come up after the return: KApi_HDMITx_GetFsmStatus tells. Fails unless VemoHdmitxSetAttrBegin came first. With
 * "hpd_irq", the first call does not notice a sink that is plugged in already.
 */
VemoHdmitxResult VemoHdmitxSetAttrEnd(VemoHdmitxHandle handle);

/** Mutes or unmutes. AV mute holds until it is lifted; the other two end when the link next comes up. */
VemoHdmitxResult VemoHdmitxSetMute(VemoHdmitxHandle handle, const VemoHdmitxMuteConfig* mute);

/** Switches the TMDS lanes. After `*on` = 0 they stay off, hot plug or not, until they are switched on here. */
VemoHdmitxResult VemoHdmitxSetSignal(VemoHdmitxHandle handle, const u8* on);

/** Answers the question of `info->enType`. Those about the EDID wait up to 200 ms for it, and fail without one. */
VemoHdmitxResult VemoHdmitxGetSinkInfo(VemoHdmitxHandle handle, VemoHdmitxSinkInfoConfig* info);

/** Sends an infoframe from now on. An invalid type, timing or frequency is a bad argument. */
VemoHdmitxResult VemoHdmitxSetInfoFrame(VemoHdmitxHandle handle, const VemoHdmitxInfoFrameConfig* frame);

/** Sets the drive current, now and after every change of timing. */
VemoHdmitxResult VemoHdmitxSetAnalogDrvCur(VemoHdmitxHandle handle, const HdmitxDriveCurrent* drive);

/** Sets the HDMITX_DEBUG_ bits. With a null handle only those above the low sixteen take effect. */
VemoHdmitxResult VemoHdmitxSetDebugLevel(VemoHdmitxHandle handle, u32 level);

/** Takes another GPIO as the hot-plug line. Its interrupt follows at the next VemoHdmitxSetAttrEnd. */
VemoHdmitxResult VemoHdmitxSetHpdConfig(VemoHdmitxHandle handle, const u8* gpio);

VEMO_END_DECLS

#endif
