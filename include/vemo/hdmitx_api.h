/*
 * The HDMI transmitter, one operation at a time. <vemo/hdmitx.h> is built on these, and the two may be mixed.
 *
 * Call order:
 *   KApi_HDMITx_Init                                 done by VemoHdmitxCreateInstance, which also starts the clock
 *   mode, colour, timing and audio settings
 *   KApi_HDMITx_TurnOnOff(1), KApi_HDMITx_Exhibit    the link comes up in the background: KApi_HDMITx_GetFsmStatus
 *   EDID questions, packets and mutes, as needed
 *   KApi_HDMITx_Exit
 *
 * Any thread may call, and every function may sleep. Unless it says otherwise, a function answers 1, or 0 for a null
 * pointer or a value out of range, in which case nothing was changed. Flags are 0 or 1.
 */
#ifndef VEMO_HDMITX_API_H
#define VEMO_HDMITX_API_H

#include <vemo/hdmitx.h>

VEMO_BEGIN_DECLS

/* Only bit 1 counts, so 1 is DVI and 3 is HDMI too. */
typedef u32 HdmitxMode;
enum { HDMITX_MODE_DVI = 0, HDMITX_MODE_HDMI = 2, HDMITX_MODE_COUNT = 4 };

typedef u32 HdmitxColor;
enum { HDMITX_COLOR_RGB, HDMITX_COLOR_YUV422, HDMITX_COLOR_YUV444, HDMITX_COLOR_YUV420, HDMITX_COLOR_COUNT };

/* Bits per component. The link always carries 8. */
typedef u32 HdmitxDepth;
enum { HDMITX_DEPTH_NONE = 0, HDMITX_DEPTH_8 = 4, HDMITX_DEPTH_10, HDMITX_DEPTH_12, HDMITX_DEPTH_16 };

/*
 * The driver's timings, which every KApi_ function takes. They are numbered apart from <vemo/hdmitx.h>'s HdmitxTiming
 * (HDMITX_1920X1080P60 is 13, VEMO_HDMITX_1920X1080P60 is 8), and both are u32, so the compiler passes either.
 */
typedef u32 HdmitxDrvTiming;
enum {
    HDMITX_640X480P60,
    HDMITX_720X480I60,
    HDMITX_720X576I50,
    HDMITX_720X480P60,
    HDMITX_720X576P50,
    HDMITX_1280X720P50,
    HDMITX_1280X720P60,
    HDMITX_1920X1080I50,
    HDMITX_1920X1080I60,
    HDMITX_1920X1080P24,
    HDMITX_1920X1080P25,
    HDMITX_1920X1080P30,
    HDMITX_1920X1080P50,
    HDMITX_1920X1080P60,
    HDMITX_1920X1080P24_PACKED, /* 3D frame packing */
    HDMITX_1280X720P50_PACKED,
    HDMITX_1280X720P60_PACKED,
    HDMITX_3840X2160P24,
    HDMITX_3840X2160P25,
    HDMITX_3840X2160P30,
    HDMITX_3840X2160P50,
    HDMITX_3840X2160P60,
    HDMITX_4096X2160P24,
    HDMITX_4096X2160P25,
    HDMITX_4096X2160P30,
    HDMITX_4096X2160P50,
    HDMITX_4096X2160P60,
    HDMITX_1600X1200P60,
    HDMITX_1440X900P60,
    HDMITX_1280X1024P60,
    HDMITX_1024X768P60,
    HDMITX_1280X720P24,
    HDMITX_1280X720P25,
    HDMITX_1280X720P30,
    HDMITX_1366X768P60,
    HDMITX_1280X800P60,
    HDMITX_1680X1050P60,
    HDMITX_2560X1440P30,
    HDMITX_1920X1200P60,
    HDMITX_1920X1080P5994,
    HDMITX_1920X1080P2997,
    HDMITX_1280X720P5994,
    HDMITX_1280X720P2997,
    HDMITX_2560X1440P50,
    HDMITX_2560X1440P60,
    HDMITX_3840X2160P2997,
    HDMITX_1920X1080P2398,
    HDMITX_800X600P60,
    HDMITX_TIMING_COUNT
};

/* Life cycle */

/** Powers the transmitter up; the first call also sets the defaults and starts the task. 0 when that fails. */
u32 KApi_HDMITx_Init(void);
/** Powers the transmitter down. The settings and the task stay. */
u32 KApi_HDMITx_Exit(void);
/** Off drops the link and forgets the sink. On takes effect with KApi_HDMITx_Exhibit. */
u32 KApi_HDMITx_TurnOnOff(u8 on);
/** Applies every setting and, unless the link is up, starts following the hot-plug line afresh. */
u32 KApi_HDMITx_Exhibit(void);

enum { HDMITX_POWER_SUSPEND = 1, HDMITX_POWER_RESUME = 2 };
/** Answers 0 when done, and 1 before the first KApi_HDMITx_Exhibit, for a resume without a suspend, or another state.
 */
u32 KApi_HDMITx_SetPowerState(u32 state);

/** While `bypass` is set the driver ignores the hot-plug line. `frequency` is not used. Answers 0. */
u32 KApi_HDMITx_RxBypass_Mode(u32 frequency, u8 bypass);
/** Ends the bypass and does as KApi_HDMITx_Exhibit. Answers 0. */
u32 KApi_HDMITx_Disable_RxBypass(void);

/* The link */

enum { HDMITX_LINK_IDLE, HDMITX_LINK_READING_EDID, HDMITX_LINK_STARTING, HDMITX_LINK_UP };
/** Answers an HDMITX_LINK_ value. */
u32 KApi_HDMITx_GetFsmStatus(void);

enum { HDMITX_RX_HOT_PLUG = 1, HDMITX_RX_SENSE_CLEAR = 2 };
/** Answers the HDMITX_RX_ bits. */
u32 KApi_HDMITx_GetFullRxStatus(void);
/** Answers whether both HDMITX_RX_ bits are set: a sink is there and ready. */
u32 KApi_HDMITx_GetRxStatus(void);
/** Takes another GPIO as the hot-plug line. */
u32 KApi_HDMITx_SetHPDGpioPin(u8 gpio);

/** Switches the TMDS lanes. */
u32 KApi_HDMITx_SetTMDSOnOff(u8 on);
/** Sets or clears AV mute in the general control packet. */
u32 KApi_HDMITx_SetAVMUTE(u8 on);
/** Answers whether AV mute is set. */
u32 KApi_HDMITx_GetAVMUTEStatus(void);
/** While set, nobody changes the TMDS lanes, AV mute, or any register. Each answers its argument. */
u32 KApi_HDMITx_DisableTMDSCtrl(u8 disable);
u32 KApi_HDMITx_DisableAvMuteCtrl(u8 disable);
u32 KApi_HDMITx_DisableRegWrite(u8 disable);

/** Sets the drive current, now and after every change of timing. */
u32 KApi_HDMITX_SetAnalogDrvCur(const HdmitxDriveCurrent* drive);

/* Video */

/** Chooses DVI or HDMI, and with the second form the depth too. The next EDID overrides a mode that is not forced. */
u32 KApi_HDMITx_SetHDMITxMode(HdmitxMode mode);
u32 KApi_HDMITx_SetHDMITxMode_CD(HdmitxMode mode, HdmitxDepth depth);
/** With `force`, keeps the mode whatever the EDID says. */
u32 KApi_HDMITx_ForceHDMIOutputMode(u8 force, HdmitxMode mode);
/** With `force`, keeps the output colour whatever the EDID says. 0 for anything but RGB in DVI mode. */
u32 KApi_HDMITx_ForceHDMIOutputColorFormat(u8 force, HdmitxColor color);
/**
 * Set the colour converter. They answer 0 unless both colours are RGB or YUV444, and for YUV towards a DVI sink: so
 * YUV422 and YUV420 are never sent, whatever KApi_HDMITx_CheckLegalTiming answers.
 */
u32 KApi_HDMITx_SetColorFormat(HdmitxColor in, HdmitxColor out);
u32 KApi_HDMITx_ColorandRange_Transform(HdmitxColor in, HdmitxColor out, HdmitxRange inRange, HdmitxRange outRange);
/**
 * Programs the timing generator with an HdmitxDrvTiming. It answers 1 for every timing in the list, but has no raster
 * for 640x480p60, the interlaced and frame-packed timings, 1280x720p24, p25 and p30, 3840x2160p24, p50 and p60 and the
 * 4096x2160 ones. Nor does it send what it counts as above 340 MHz: the 3840x2160 and 4096x2160 timings at 50 and 60
 * Hz but at 8 bits in 4:2:0, and, deeper than 8 bits outside 4:2:0, every 3840x2160 and 4096x2160 timing,
 * 3840x2160p29.97 and 1280x720p60 packed. That last is on the list though its clock, 148.5 MHz, is no more than 297 MHz
 * at 16 bits: the register layer lists it among the timings that need HDMI 2.0 when deep, and it has no raster at any
 * depth. For all of these the generator keeps the raster that it had, while the sync polarity, the AVI InfoFrame and
 * the drive current are still written; a timing without a raster that is not counted above 340 MHz also prints "Atop
 * id fail", and one that is prints "Hdmi20 not support" with HDMITX_DEBUG_REGISTERS only.
 */
u32 KApi_HDMITx_SetVideoOutputTiming(HdmitxDrvTiming timing);
/** Shows or blanks the picture. */
u32 KApi_HDMITx_SetVideoOnOff(u8 on);

/** Set fields of the driver's AVI infoframe, and send it. The form without `a0` clears that bit. */
u32 KApi_HDMITx_SetVideoOutputAsepctRatio(HdmitxAspect aspect);
u32 KApi_HDMITx_SetVideoOutputOverscan_AFD(u8 afdPresent, HdmitxScan scan, HdmitxAfd afd);
u32 KApi_HDMITx_SetVideoOutputOverscan_AFD_II(u8 afdPresent, HdmitxScan scan, HdmitxAfd afd, u8 a0);
/** Set fields of the driver's AVI infoframe, for the next time that it is sent. */
u32 KApi_HDMITx_SetAVIInfoColorimetry(HdmitxColorimetry colorimetry);
/**
 * Also marks the colorimetry extended; BT2020RGB goes out under the code that BT.2020 RGB and YCbCr share. `yccRange`
 * is LIMITED, FULL or SELECTABLE; it stands until the colour converter is next set up (colours, ranges, the picture
 * switched on or off), which takes the output range again. A YCbCr output sends SELECTABLE as YQ 3, which CTA-861
 * reserves, so a sink learns the range only from the other two. Answers 1, or 0 for any other value, which changes
 * nothing.
 */
u32 KApi_HDMITx_SetAVIInfoExtColorimetry(HdmitxExtColorimetry colorimetry, HdmitxRange yccRange);

/* Audio */

/** Starts or stops the audio packets. */
u32 KApi_HDMITx_SetAudioOnOff(u8 on);
/** Set N, CTS and the channel status. `channels` is 2 or 8. */
u32 KApi_HDMITx_SetAudioFrequency(HdmitxAudioFreq frequency);
u32 KApi_HDMITx_SetAudioConfiguration(HdmitxAudioFreq frequency, u32 channels, HdmitxAudioCoding coding);

/* Packets */

typedef u32 HdmitxPacket;
enum {
    HDMITX_PACKET_NULL = 0,
    HDMITX_PACKET_AUDIO_CLOCK = 1,
    HDMITX_PACKET_AUDIO_SAMPLE = 2,
    HDMITX_PACKET_GENERAL_CONTROL = 3,
    HDMITX_PACKET_VENDOR = 0x81,
    HDMITX_PACKET_AVI = 0x82,
    HDMITX_PACKET_SPD = 0x83,
    HDMITX_PACKET_AUDIO = 0x84,
    /* These are accepted, but the chip cannot send them. */
    HDMITX_PACKET_CONTENT_PROTECTION = 4,
    HDMITX_PACKET_ISRC1 = 5,
    HDMITX_PACKET_ISRC2 = 6,
    HDMITX_PACKET_ONE_BIT_AUDIO = 7,
    HDMITX_PACKET_HIGH_BIT_RATE = 9,
    HDMITX_PACKET_GAMUT = 10,
    HDMITX_PACKET_MPEG = 0x85,
    HDMITX_PACKET_HDR = 0x87,
};

typedef u32 HdmitxSendMode;
enum { HDMITX_SEND_EVERY_FRAME = 4, HDMITX_SEND_STOP = 0x80 };

/** Switches the packet generator. */
u32 KApi_HDMITx_EnablePacketGen(u8 on);
/**
 * Writes an infoframe's payload from PB1 on: up to 27 bytes of VENDOR, 25 of SPD, or 24 of AUDIO, which go to the
 * channel status; more are cut. Answers 0 for more than 13 bytes of AVI and for a type without content.
 */
u32 KApi_HDMITx_PKT_Content_Define(HdmitxPacket type, const u8* data, u8 length);
/** Starts or stops a packet. With `userDefined` the driver keeps the content as it is. `flag` is only stored. */
u32 KApi_HDMITx_PKT_User_Define(HdmitxPacket type, u8 userDefined, HdmitxSendMode mode, u8 flag);
/** Hands every packet back to the driver and forgets its parameters. Changes no register. */
u32 KApi_HDMITx_PKT_User_Define_Clear(void);

enum { HDMITX_VS_NONE, HDMITX_VS_EXTENDED_RESOLUTION, HDMITX_VS_3D };
/**
 * Sends the HDMI vendor infoframe, and drops the signal for 20 ms so that the sink takes notice. `index3D` is a
 * 3D_Structure of 0 to 6, or 8; `index4K` is an HDMI VIC of 1 to 4.
 */
u32 KApi_HDMITx_Set_VS_InfoFrame(u32 format, u32 index3D, u32 index4K);

/*
 * The sink. Until an EDID has been read these answer 0, and zero their output unless they say otherwise. Once it has
 * been read, a block that the sink lacks answers 1 and zeros, as if it were there and empty: an extended block that it
 * does not have, the audio or video block, or block 1 of an EDID of one block. A vendor block that it lacks has length
 * 0.
 *
 * The driver keeps blocks 0 and 1 whole, and reads from the rest of the EDID only the data blocks of up to four CTA
 * extensions (blocks 1 to 4). It parses no timing descriptor: the preferred and other detailed timings, the
 * established and the standard timings have no call here, and a caller decodes them from the bytes of
 * KApi_HDMITx_GetEDIDData, which reaches blocks 0 and 1 only. The detailed timings of blocks 2 and up are not kept.
 */

/** Reads the EDID now if a hot plug has left that to do. Answers whether there is a ready sink with a good EDID. */
u32 KApi_HDMITx_EdidChecking(void);
/** Copies the 128 bytes of block 0 or, for any other `block`, of block 1. */
u32 KApi_HDMITx_GetEDIDData(u8* data, u8 block);
/** Whether the sink has an HDMI or HDMI Forum block. Without an EDID the output is left alone. */
u32 KApi_HDMITx_EDID_HDMISupport(u8* supported);
/** Three letters, 1 standing for A. */
u32 KApi_HDMITx_GetRxIDManufacturerName(u8* letters);
/**
 * The deepest colour that the HDMI block declares: DEPTH_10, 12 or 16 by its DC_30bit, DC_36bit and DC_48bit bits,
 * DEPTH_8 for a block whose flags byte (the sixth of its payload, after the address) has none of them, and DEPTH_NONE
 * for a block too short to have that byte, or no HDMI block.
 */
u32 KApi_HDMITx_GetRxDCInfoFromEDID(HdmitxDepth* depth);
/**
 * Copy up to 32 short video descriptors, 32 bytes of short audio descriptors, or 7 HDMI VICs: the first `size` bytes
 * of a record of that length, which holds what the sink has and then zeros. With an EDID, bytes beyond the record are
 * left alone. The video descriptors are those of every video data block, joined in the EDID's order, each byte as the
 * sink gives it, 0 included: a 0 is a reserved code that stands for no format, and the list goes on after it (a sink
 * listing 0, 19 and 16 gives 0, 19, 16 and then zeros). So nothing in the list marks its end; it is the zeros after
 * the last descriptor that is not 0, or the 32nd descriptor. KApi_HDMITx_GetDataBlockLengthFromEDID with
 * HDMITX_TAG_VIDEO gives their count only when there is one video block.
 */
u32 KApi_HDMITx_GetRxVideoFormatFromEDID(u8* descriptors, u32 size);
u32 KApi_HDMITx_GetRxAudioFormatFromEDID(u8* descriptors, u32 size);
u32 KApi_HDMITx_GetVICListFromEDID(u8* vics, u32 size);
/**
 * The payload length in bytes of the last data block with this tag, 0 to 7, whatever it holds; earlier blocks with the
 * tag are not counted, and 0 if there is none. The HDMI and the HDMI Forum blocks both have tag 3 (HDMITX_TAG_VENDOR),
 * so with both it gives the length of the one that comes later. HDMITX_TAG_FORUM (8) and the other tags above 7 answer
 * 0, though KApi_HDMITx_GetEdidDataBlocks gives the Forum block. HDMITX_TAG_EXTENDED gives the last extended block's,
 * whichever its extended tag.
 */
u32 KApi_HDMITx_GetDataBlockLengthFromEDID(u8* length, u8 tag);
/**
 * Bit n for each 3D_Structure n that the sink takes at this timing: those that its HDMI block gives the descriptors of
 * the timing's VIC, and, when that block declares 3D, the formats that such a sink must take: frame packing and
 * top-and-bottom (0x41) at 1920x1080p24, and for each family of which the sink lists a format (60 Hz: VICs 1 to 16, 35
 * and 36; 50 Hz: VICs 17 to 31 and 37 to 39) 0x41 at its 1280x720p and side-by-side half (0x100) at its 1920x1080i.
 * 0 for a timing without a VIC. `timing` is an HdmitxDrvTiming. Descriptors are read as CTA-861 reads them: 129 to 192
 * are VICs 1 to 64 marked as native, 193 to 253 are VICs of their own, in neither family, and 0 and 128 are reserved
 * and stand for no format.
 */
u32 KApi_HDMITx_GetRx3DStructureFromEDID(HdmitxDrvTiming timing, u32* structures);
/**
 * ORs in bit n for each HdmitxColor n that the sink takes at this HdmitxDrvTiming: RGB 0x1, YUV422 0x2, YUV444 0x4,
 * YUV420 0x8. VEMO_HDMITX_SINK_COLOR_FORMAT (<vemo/hdmitx.h>) answers the same in VemoHdmitxColor bits instead. Stores
 * 4:2:0 alone if so, and RGB without an EDID. The 4:2:0-only list and the 4:2:0 capability map are matched by the VIC
 * of each descriptor, so a descriptor marked as native counts too.
 */
u32 KApi_HDMITx_GetColorFormatFromEDID(HdmitxDrvTiming timing, u32* colors);
/**
 * The physical address A.B.C.D as 0xCDAB, each letter a nibble: 1.0.0.0 reads 0x0010. Answers 1 and the last address
 * read, or 0, with or without an EDID.
 */
u32 KApi_HDMITx_GetEDIDPhyAdr(u16* address);

enum {
    HDMITX_TAG_AUDIO = 1,
    HDMITX_TAG_VIDEO = 2,
    HDMITX_TAG_VENDOR = 3,
    HDMITX_TAG_EXTENDED = 7,
    HDMITX_TAG_FORUM = 8
};
enum {
    HDMITX_EXT_TAG_VIDEO_CAPABILITY = 0,
    HDMITX_EXT_TAG_VENDOR_VIDEO = 1,
    HDMITX_EXT_TAG_COLORIMETRY = 5,
    HDMITX_EXT_TAG_HDR_STATIC = 6,
    HDMITX_EXT_TAG_420_VIDEO = 14,
    HDMITX_EXT_TAG_420_MAP = 15,
};
/**
 * Copies the payload of a data block: tag HDMITX_TAG_AUDIO, VIDEO (the descriptors above), VENDOR (the HDMI block,
 * from its identifier on), FORUM (the HDMI Forum block, likewise), or EXTENDED with the extended tag VENDOR_VIDEO,
 * COLORIMETRY, HDR_STATIC, 420_VIDEO or 420_MAP (each from after the extended tag). Every other tag and extended tag
 * is refused, answering 0 and printing a line: tags 4 (speaker allocation) and 5 "block Tag N NOT support", extended
 * tags 0 (video capability), 2, 3, 17 and 32 "Extended Tag N NOT support", and the rest, tag 0 and 6 and those above 8
 * among them, "Invalid Argument". The two vendor blocks have their own length and colorimetry has one byte; the others
 * are padded with zeros to 32. A failure leaves the outputs alone.
 */
u32 KApi_HDMITx_GetEdidDataBlocks(u8 tag, u8 extendedTag, u8* data, u32 size, u32* length);

typedef struct HdmitxPanelSize {
    u32 reserved;
    u32 widthCm;
    u32 heightCm;
    u32 result; /* of HDMITX_CTRL_PANEL_SIZE */
} HdmitxPanelSize;
VEMO_ASSERT_SIZE(HdmitxPanelSize, 16);
/** Both sizes are 0 when the EDID lacks either. */
u32 KApi_HDMITx_GetPanelSize_FromEDID(HdmitxPanelSize* size);

/**
 * Answers the HdmitxRange that the sink expects of this colour at this HdmitxDrvTiming: SELECTABLE when its video
 * capability block sets QS (for RGB) or QY (for any YCbCr colour); otherwise FULL for an IT format, which is a timing
 * with VIC 1 (640x480p60) or with none, and LIMITED for the others, for RGB and YCbCr alike. A DVI sink, or one without
 * that block, is answered the same way. Before the first EDID it answers by the timing alone.
 */
u32 KApi_HDMITx_CheckEDIDQuantizationRange(HdmitxDrvTiming timing, HdmitxColor color);

enum {
    HDMITX_ILLEGAL_NO_SINK = 0x01,
    HDMITX_ILLEGAL_EDID_PENDING = 0x02, /* the other bits may be out of date */
    HDMITX_ILLEGAL_COLOR = 0x04,
    HDMITX_ILLEGAL_DEPTH = 0x08,
    HDMITX_ILLEGAL_TIMING = 0x10,
    HDMITX_ILLEGAL_FOR_TRANSMITTER = 0x20,
    HDMITX_ILLEGAL_420_TIMING = 0x40, /* 4:2:0 is for 2160 lines only */
    HDMITX_ILLEGAL_FOR_SINK = 0x80,
};
/**
 * Answers 0 when the sink takes this combination, or else HDMITX_ILLEGAL_ bits. `timing` is an HdmitxDrvTiming.
 * Changes nothing, and may be called at any time. It weighs what the sink's EDID declares and the transmitter's pixel
 * clock, and nothing else: not 3D (a frame-packed timing is checked as its 2D format, so it is legal towards a sink
 * that declares no 3D), nor the input colour (this transmitter converts RGB to YCbCr), nor whether a display device
 * produces the timing, nor what the output stage can send. So 0 is no promise that the link will carry it: the link
 * carries 8 bits whatever the depth, KApi_HDMITx_SetColorFormat refuses YUV422 and YUV420, and
 * KApi_HDMITx_SetVideoOutputTiming sends nothing above 340 MHz: 3840x2160p60, at 594 MHz, gets no FOR_TRANSMITTER
 * bit (the clock test's limit is 597 MHz) and is still not sent. For a timing without a VIC, such as HDMITX_1024X768P60
 * (30) or HDMITX_1280X1024P60 (29), or one out of the list, it prints "[HDMITx]: Error video timing: N", as
 * KApi_HDMITx_GetColorFormatFromEDID, KApi_HDMITx_GetRx3DStructureFromEDID and
 * KApi_HDMITx_CheckEDIDQuantizationRange do: the timing has no VIC to look for, which is no fault of the call. Each
 * bit is set when:
 *
 * NO_SINK: KApi_HDMITx_GetRxStatus answers 0 (hot plug or sense missing), or the receiver-bypass mode is on. The other
 *   bits are still worked out, from the EDID last read, which an unplug does not clear.
 * EDID_PENDING: a hot plug has come and its EDID has not been read well since: from the load until the first good
 *   read, while a read runs, and after a block 0 that was unreadable or had a bad header. An unplug that the driver
 *   sees clears it. The other bits then come from an empty or an old record.
 * FOR_SINK: with COLOR, DEPTH or TIMING, for the reasons below that name the sink. Alone: a mode with the HDMI bit
 *   towards a sink that has neither an HDMI nor an HDMI Forum block.
 * TIMING, with FOR_SINK: the sink lists the timing's VIC in none of its short video descriptors (the first as many of
 *   them as its last video data block held; an unmarked 2, 6, 17 or 21 also stands for the wide 3, 7, 18 or 22), nor,
 *   for YUV420 out, in its 4:2:0-only list, nor (for 3840x2160p24, p25, p30 and 4096x2160p24 only) as the HDMI VIC 3,
 *   2, 1 or 4 of its HDMI block. So a timing without a VIC always fails here: 640x480p60 has VIC 1, but the VESA ones,
 *   2560x1440, and the 59.94, 29.97 and 23.98 Hz forms have none. Also with FOR_SINK: the pixel clock is above the
 *   largest maximum TMDS clock that the HDMI or the HDMI Forum block declares, if one does. With FOR_TRANSMITTER: the
 *   pixel clock is above the transmitter's 597 MHz. Alone: `timing` is not an HdmitxDrvTiming; only NO_SINK,
 *   EDID_PENDING and the mode are checked besides. The pixel clock is the timing's, times 10/8, 12/8 or 16/8 for
 *   DEPTH_10, 12 or 16, and halved for YUV420 out.
 * COLOR, with FOR_SINK: YUV444 or YUV422 out towards a sink whose first extension does not declare it (bit 5 or 4 of
 *   byte 3 of EDID block 1; so no YCbCr without an extension); any colour but YUV420 for a format in the sink's
 *   4:2:0-only list; YUV420 for a VIC that is neither in that list nor marked in its 4:2:0 capability map. With
 *   420_TIMING: YUV420 at any timing but the 3840x2160 and 4096x2160 ones.
 * DEPTH, alone: YUV422 out with any depth but DEPTH_NONE, DEPTH_8 too. With FOR_SINK, for DEPTH_10, 12 or 16: RGB
 *   out and the HDMI block lacks DC_30bit, DC_36bit or DC_48bit; YUV444 out, the same, or it lacks DC_Y444; YUV420 out
 *   and the HDMI Forum block lacks DC_30bit_420, DC_36bit_420 or DC_48bit_420.
 * FOR_TRANSMITTER: with TIMING, as above.
 * 420_TIMING: with COLOR, as above.
 *
 * The sink's descriptors, its 4:2:0-only list and its 4:2:0 capability map are matched by VIC, so a native descriptor
 * counts too.
 */
u32 KApi_HDMITx_CheckLegalTiming(HdmitxMode mode, HdmitxDrvTiming timing, HdmitxColor in, HdmitxColor out,
                                 HdmitxDepth depth);

/* Reading back */

typedef struct HdmitxReading {
    u32 reserved;
    u32 value;
    u32 result; /* of KApi_HDMITx_GeneralCtrl */
} HdmitxReading;
VEMO_ASSERT_SIZE(HdmitxReading, 12);
/** Store in `value` whether the lanes are on, the HdmitxColor of the AVI infoframe, or the link's HdmitxDepth. */
u32 KApi_HDMITx_GetTMDSStatus(HdmitxReading* reading);
u32 Kpi_HDMITx_GetAVIInfo_ColorFmt(HdmitxReading* reading);
u32 KApi_HDMITx_GetGC_ColorDepth(HdmitxReading* reading);

typedef struct HdmitxStatus {
    u8 bInitialized;
    u8 bRunning;
} HdmitxStatus;
/** Both flags are set from the first KApi_HDMITx_Init on. */
u32 KApi_HDMITx_GetStatus(HdmitxStatus* status);
/** Stores 0. */
u32 KApi_HDMITx_GetInfo(u8* info);

enum { HDMITX_CAP_DVI = 0 };
/** Stores whether the chip has a capability; answers 0 for an unknown one. */
u32 KApi_HDMITx_GetChipCaps(u32 capability, u32* present);
/** Sets the low sixteen HDMITX_DEBUG_ bits. */
u32 KApi_HDMITx_SetDbgLevel(u16 level);

/* Settings that this chip has no hardware for */

/** Keeps a flag, which is 1 after the first KApi_HDMITx_Init, and answers it. */
u32 KApi_HDMITx_SetCECOnOff(u8 on);
u32 KApi_HDMITx_GetCECStatus(void);
/** Only stored: a flag, six bytes, and a flag that is also the answer. */
u32 KApi_HDMITx_SetRBChannelSwap(u8 swap);
u32 KApi_HDMITx_AnalogTuning(const u8* tuning);
u32 KApi_HDMITx_SSC_Enable(u8 on);
/** Accepted and ignored. */
u32 KApi_HDMITx_SetAudioSourceFormat(HdmitxAudioSource format);
u32 KApi_HDMITx_MuteAudioFIFO(u8 mute);
/** Answers 0: CTS is not measured. */
u32 KApi_HDMITx_GetAudioCTS(void);

/* Some of the above by number */

enum {
    HDMITX_CTRL_COLOR_AND_RANGE = 2,     /* HdmitxCtrlColorAndRange; answers its result */
    HDMITX_CTRL_SSC = 3,                 /* HdmitxCtrlSsc, or anything longer */
    HDMITX_CTRL_COLORIMETRY = 8,         /* HdmitxCtrlColorimetry */
    HDMITX_CTRL_RX_STATUS = 9,           /* HdmitxCtrlRxStatus */
    HDMITX_CTRL_CHECK_LEGAL = 10,        /* HdmitxCtrlCheckLegal; answers its result */
    HDMITX_CTRL_PANEL_SIZE = 12,         /* HdmitxPanelSize; answers its result */
    HDMITX_CTRL_TMDS_STATUS = 13,        /* HdmitxReading */
    HDMITX_CTRL_AVI_COLOR = 14,          /* HdmitxReading */
    HDMITX_CTRL_GC_DEPTH = 15,           /* HdmitxReading */
    HDMITX_CTRL_QUANTIZATION_RANGE = 16, /* HdmitxCtrlQuantization */
};

typedef struct __attribute__((__packed__)) HdmitxCtrlColorAndRange {
    HdmitxColor in;
    HdmitxColor out;
    HdmitxRange inRange;
    HdmitxRange outRange;
    u8 result;
} HdmitxCtrlColorAndRange;
VEMO_ASSERT_SIZE(HdmitxCtrlColorAndRange, 17);

typedef struct __attribute__((__packed__)) HdmitxCtrlSsc {
    u32 reserved;
    u8 on;
    u8 result;
} HdmitxCtrlSsc;
VEMO_ASSERT_SIZE(HdmitxCtrlSsc, 6);

typedef struct __attribute__((__packed__)) HdmitxCtrlColorimetry {
    u32 reserved;
    HdmitxColorimetry colorimetry;
    u8 result;
} HdmitxCtrlColorimetry;
VEMO_ASSERT_SIZE(HdmitxCtrlColorimetry, 9);

typedef struct HdmitxCtrlRxStatus {
    u32 reserved;
    u32 status;
} HdmitxCtrlRxStatus;
VEMO_ASSERT_SIZE(HdmitxCtrlRxStatus, 8);

typedef struct HdmitxCtrlCheckLegal {
    u32 reserved;
    HdmitxMode mode;
    HdmitxDrvTiming timing;
    HdmitxColor in;
    HdmitxColor out;
    HdmitxDepth depth;
    u32 result;
} HdmitxCtrlCheckLegal;
VEMO_ASSERT_SIZE(HdmitxCtrlCheckLegal, 28);

typedef struct HdmitxCtrlQuantization {
    u32 reserved;
    HdmitxDrvTiming timing;
    HdmitxColor color;
    HdmitxRange result;
} HdmitxCtrlQuantization;
VEMO_ASSERT_SIZE(HdmitxCtrlQuantization, 16);

/** Runs a command on its record, which need not be aligned. Answers 0 for an unknown command or a wrong size. */
u32 KApi_HDMITx_GeneralCtrl(u32 command, void* record, u32 size);

VEMO_END_DECLS

#endif
