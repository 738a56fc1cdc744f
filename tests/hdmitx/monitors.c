/*
 * A program of one's own, in C, that plugs monitors into the HDMI connector of the chip model and reads back what the
 * driver found in their EDIDs.
 */
#include <platform/os.h>
#include <string.h>
#include <vemo/hdmitx_api.h>

#include "tests/support/model.h"

/* A television of 1920x1080, with a CTA extension: a base block and one extension. */
static const u8 kMonitor[] = {
    0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x59, 0xAF, 0x34, 0x12, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x1D, 0x01,
    0x03, 0x80, 0x3C, 0x22, 0x78, 0x0E, 0xEE, 0x91, 0xA3, 0x54, 0x4C, 0x99, 0x26, 0x0F, 0x50, 0x54, 0x21, 0x08, 0x00,
    0x81, 0x80, 0x81, 0xC0, 0xB3, 0x00, 0xD1, 0xC0, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02, 0x3A, 0x80,
    0x18, 0x71, 0x38, 0x2D, 0x40, 0x58, 0x2C, 0x45, 0x00, 0x58, 0x54, 0x21, 0x00, 0x00, 0x1E, 0x00, 0x00, 0x00, 0xFD,
    0x00, 0x17, 0x4C, 0x0F, 0x53, 0x11, 0x00, 0x0A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x00, 0x00, 0x00, 0xFC, 0x00,
    0x56, 0x45, 0x4D, 0x4F, 0x20, 0x46, 0x48, 0x44, 0x0A, 0x20, 0x20, 0x20, 0x20, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x30,
    0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x0A, 0x20, 0x20, 0x01, 0xFB, 0x02, 0x03, 0x23, 0xF1, 0x4B,
    0x90, 0x04, 0x1F, 0x13, 0x03, 0x02, 0x05, 0x14, 0x01, 0x22, 0x20, 0x23, 0x09, 0x07, 0x07, 0x83, 0x01, 0x00, 0x00,
    0x67, 0x03, 0x0C, 0x00, 0x10, 0x00, 0x00, 0x2D, 0xE2, 0x00, 0x40, 0x01, 0x1D, 0x00, 0x72, 0x51, 0xD0, 0x1E, 0x20,
    0x6E, 0x28, 0x55, 0x00, 0x58, 0x54, 0x21, 0x00, 0x00, 0x1E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1D,
};

/* A DVI monitor of 1280x1024: a base block alone. */
static const u8 kDviMonitor[] = {
    0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x59, 0xAF, 0x78, 0x56, 0x00, 0x00, 0x00, 0x00, 0x28, 0x14, 0x01,
    0x03, 0x80, 0x26, 0x1E, 0x78, 0x0E, 0xEE, 0x91, 0xA3, 0x54, 0x4C, 0x99, 0x26, 0x0F, 0x50, 0x54, 0x21, 0x08, 0x80,
    0x81, 0x80, 0x81, 0x40, 0x71, 0x40, 0x61, 0x40, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x30, 0x2A, 0x00,
    0x98, 0x51, 0x00, 0x2A, 0x40, 0x30, 0x70, 0x13, 0x00, 0x7C, 0x2C, 0x11, 0x00, 0x00, 0x1E, 0x00, 0x00, 0x00, 0xFD,
    0x00, 0x38, 0x4C, 0x1E, 0x51, 0x0E, 0x00, 0x0A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x00, 0x00, 0x00, 0xFC, 0x00,
    0x56, 0x45, 0x4D, 0x4F, 0x20, 0x44, 0x56, 0x49, 0x0A, 0x20, 0x20, 0x20, 0x20, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x39,
    0x38, 0x37, 0x36, 0x35, 0x34, 0x33, 0x32, 0x31, 0x30, 0x0A, 0x20, 0x20, 0x00, 0x98,
};

/* Constants for array sizes and offsets, which in C have to be enumerators or macros, since a
   const variable is no constant expression. */
enum {
    kBlockBytes = 128,
    kFirstTiming = 54, /* the preferred timing's detailed descriptor, in block 0 */
};

/* The part of a detailed timing descriptor that the checks need: the pixel clock and the active
   size, without blanking. */
typedef struct DetailedTiming {
    u32 clockKhz;
    u32 width;
    u32 height;
} DetailedTiming;

/* The clock is stored in units of 10 kHz, low byte first. Width and height keep their low eight
   bits in one byte and their upper four in the high nibble of another. For kMonitor, 0x3A02 is
   14850 and gives 148500 kHz, 0x80 with the 7 of 0x71 gives 0x780 or 1920, and 0x38 with the 4 of
   0x40 gives 0x438 or 1080. */
static DetailedTiming Preferred(const u8* block) {
    const u8* d = block + kFirstTiming;
    const DetailedTiming timing = {
        .clockKhz = (u32)(d[0] | d[1] << 8) * 10,
        .width = (u32)(d[2] | (d[4] >> 4) << 8),
        .height = (u32)(d[5] | (d[7] >> 4) << 8),
    };
    return timing;
}

/* Looks before it sleeps, so a link that is already up costs no time. The bound is inclusive: 200
   ms makes 21 looks, the last one after 200 ms of sleep. */
static int LinkIsUpWithin(u32 ms) {
    for (u32 waited = 0; waited <= ms; waited += 10) {
        if (KApi_HDMITx_GetFsmStatus() == HDMITX_LINK_UP) {
            return 1;
        }
        CamOsMsSleep(10);
    }
    return 0;
}

/* Answers 0, or the line of the first check that failed. */
#define CHECK(condition)     \
    do {                     \
        if (!(condition)) {  \
            return __LINE__; \
        }                    \
    } while (0)

/* Expects the television to be plugged in and the link to be up. Answers by the rule of CHECK, so
   the caller can pass the line on as it is. */
static int ReadTelevision(void) {
    u8 block[kBlockBytes];
    CHECK(KApi_HDMITx_GetEDIDData(block, 0) == 1 && memcmp(block, kMonitor, kBlockBytes) == 0);
    CHECK(KApi_HDMITx_GetEDIDData(block, 1) == 1 && memcmp(block, kMonitor + kBlockBytes, kBlockBytes) == 0);
    /* The buffer holds the extension by now, and the preferred timing is in the base block, so
       block 0 is fetched again. */
    CHECK(KApi_HDMITx_GetEDIDData(block, 0) == 1);
    const DetailedTiming preferred = Preferred(block);
    CHECK(preferred.clockKhz == 148500 && preferred.width == 1920 && preferred.height == 1080);

    u8 letters[3] = {0};
    CHECK(KApi_HDMITx_GetRxIDManufacturerName(letters) == 1);
    /* The letters come as 1 to 26 and not as ASCII: 'V' - '@' is 22. */
    CHECK(letters[0] == 'V' - '@' && letters[1] == 'M' - '@' && letters[2] == 'O' - '@');
    /* Starts at the opposite of the expected answer, so a call that writes nothing fails the
       check. */
    u8 hdmi = 0;
    CHECK(KApi_HDMITx_EDID_HDMISupport(&hdmi) == 1 && hdmi == 1);

    /* The short video descriptors: 16 marked as native, then ten more; the rest is zeros. */
    static const u8 kListed[32] = {0x80 | 16, 4, 31, 19, 3, 2, 5, 20, 1, 34, 32};
    u8 descriptors[32];
    /* Filled with 0xFF so that the zeros behind the eleven descriptors must have been written by
       the driver. This call hands out the descriptors raw, with the native mark left on 16. */
    memset(descriptors, 0xFF, sizeof descriptors);
    CHECK(KApi_HDMITx_GetRxVideoFormatFromEDID(descriptors, sizeof descriptors) == 1);
    CHECK(memcmp(descriptors, kListed, sizeof kListed) == 0);

    /* What the sink takes: 1080p60 in RGB, and 1080p60 in 12 bits neither, for it declares no deep colour. */
    CHECK(KApi_HDMITx_CheckLegalTiming(HDMITX_MODE_HDMI, HDMITX_1920X1080P60, HDMITX_COLOR_RGB, HDMITX_COLOR_RGB,
                                       HDMITX_DEPTH_8) == 0);
    /* 12 bits raise the clock from 148.5 to 222.75 MHz, still within the 225 MHz that the monitor
       declares (0x2D times 5). That is why the depth is at fault here and not the timing. */
    CHECK(KApi_HDMITx_CheckLegalTiming(HDMITX_MODE_HDMI, HDMITX_1920X1080P60, HDMITX_COLOR_RGB, HDMITX_COLOR_RGB,
                                       HDMITX_DEPTH_12) == (HDMITX_ILLEGAL_FOR_SINK | HDMITX_ILLEGAL_DEPTH));
    /* It declares no 3D, but the check weighs the 2D format of a frame-packed timing only. */
    u32 structures = ~0u;
    CHECK(KApi_HDMITx_GetRx3DStructureFromEDID(HDMITX_1920X1080P24, &structures) == 1 && structures == 0);
    CHECK(KApi_HDMITx_CheckLegalTiming(HDMITX_MODE_HDMI, HDMITX_1920X1080P24_PACKED, HDMITX_COLOR_RGB, HDMITX_COLOR_RGB,
                                       HDMITX_DEPTH_8) == 0);
    /* This format is not among the descriptors, and its 297 MHz are above the limit of 225 MHz as
       well. */
    CHECK(KApi_HDMITx_CheckLegalTiming(HDMITX_MODE_HDMI, HDMITX_3840X2160P30, HDMITX_COLOR_RGB, HDMITX_COLOR_RGB,
                                       HDMITX_DEPTH_8) == (HDMITX_ILLEGAL_FOR_SINK | HDMITX_ILLEGAL_TIMING));
    return 0;
}

/* Expects the DVI monitor to have replaced the television. The checks would also catch answers
   left over from the first EDID. */
static int ReadDviMonitor(void) {
    u8 block[kBlockBytes];
    CHECK(KApi_HDMITx_GetEDIDData(block, 0) == 1 && memcmp(block, kDviMonitor, kBlockBytes) == 0);
    const DetailedTiming preferred = Preferred(block);
    /* Worked out as for the television: 0x2A30 is 10800 and gives 108000 kHz, and the nibbles 5
       and 4 over zero low bytes give 1280 and 1024. */
    CHECK(preferred.clockKhz == 108000 && preferred.width == 1280 && preferred.height == 1024);
    u8 hdmi = 1;
    CHECK(KApi_HDMITx_EDID_HDMISupport(&hdmi) == 1 && hdmi == 0);
    u8 descriptors[32];
    /* With a sink present but no CTA extension, the call still succeeds and gives an empty list.
       Without a sink it answers 0, as PlugTwoMonitors checks. */
    CHECK(KApi_HDMITx_GetRxVideoFormatFromEDID(descriptors, sizeof descriptors) == 1 && descriptors[0] == 0);
    /* A timing without a VIC is never one that the sink lists, and HDMI asks for an HDMI block. */
    CHECK(KApi_HDMITx_CheckLegalTiming(HDMITX_MODE_DVI, HDMITX_1280X1024P60, HDMITX_COLOR_RGB, HDMITX_COLOR_RGB,
                                       HDMITX_DEPTH_8) == (HDMITX_ILLEGAL_FOR_SINK | HDMITX_ILLEGAL_TIMING));
    /* Pins down only the bit that says the sink can't take it; other bits may be set beside it. */
    CHECK((KApi_HDMITx_CheckLegalTiming(HDMITX_MODE_HDMI, HDMITX_1280X1024P60, HDMITX_COLOR_RGB, HDMITX_COLOR_RGB,
                                        HDMITX_DEPTH_8) &
           HDMITX_ILLEGAL_FOR_SINK) != 0);
    return 0;
}

/* Has the television read first, then the DVI monitor. A failing check returns from here at once
   and leaves the cleaning up to the caller. */
static int PlugTwoMonitors(VemoHdmitxHandle hdmi) {
    VemoModelPlugHdmiSink(kMonitor, sizeof kMonitor);
    const VemoHdmitxAttrConfig attributes = {
        .bVideoEn = 1,
        .enInColor = VEMO_HDMITX_COLOR_RGB444,
        .enOutColor = VEMO_HDMITX_COLOR_AUTO,
        .enColorDepth = VEMO_HDMITX_DEPTH_24_BITS,
        .enOutputMode = VEMO_HDMITX_MODE_AUTO,
        .enOutputTiming = VEMO_HDMITX_1920X1080P60,
    };
    /* The driver follows the hot-plug line from here on, and this waits for the link. */
    CHECK(VemoHdmitxSetAttrBegin(hdmi) == VEMO_HDMITX_OK && VemoHdmitxSetAttr(hdmi, &attributes) == VEMO_HDMITX_OK &&
          VemoHdmitxSetAttrEnd(hdmi) == VEMO_HDMITX_OK);
    CHECK(KApi_HDMITx_GetFsmStatus() == HDMITX_LINK_UP);
    const int television = ReadTelevision();
    if (television != 0) {
        return television;
    }

    VemoModelUnplugHdmiSink();
    /* Gives the driver time to notice the empty connector. The old EDID has to be gone before the
       next monitor arrives, or its data could pass for the new one's. */
    CamOsMsSleep(100);
    u8 descriptors[32];
    CHECK(KApi_HDMITx_GetRxStatus() == 0 && KApi_HDMITx_GetFsmStatus() == HDMITX_LINK_IDLE);
    CHECK(KApi_HDMITx_GetRxVideoFormatFromEDID(descriptors, sizeof descriptors) == 0);

    VemoModelPlugHdmiSink(kDviMonitor, sizeof kDviMonitor);
    /* No attributes are set again: the driver has to bring the link up by itself with the
       configuration it was given for the television. */
    CHECK(LinkIsUpWithin(200));
    return ReadDviMonitor();
}

int VemoTestReadMonitorsFromC(void) {
    VemoModelLoad();
    VemoHdmitxHandle hdmi = NULL;
    if (VemoHdmitxCreateInstance(&hdmi, 0) != VEMO_HDMITX_OK) {
        return __LINE__;
    }
    /* The checks are in a function of their own so that their early returns still lead through the
       unplug, the destroy and the unload below, in this order. The line of the failed check is
       kept until then. */
    const int failedAt = PlugTwoMonitors(hdmi);
    VemoModelUnplugHdmiSink();
    VemoHdmitxDestroyInstance(hdmi);
    VemoModelUnload();
    return failedAt;
}
