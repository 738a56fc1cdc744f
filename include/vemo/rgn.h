/*
 * Region overlays: covers (solid privacy masks) and GOP planes (bitmaps in windows, the GWINs), drawn inside the
 * scaler, the picture processor, the lens-distortion engine and the display.
 *
 * Call order:
 *
 *     VEMO_RGN_CoverInit();  VEMO_RGN_GopInit();
 *     VEMO_RGN_SetupCmdQ(queue, VEMO_RGN_QUEUE_DISP);              after the inits, which forget the records
 *         VEMO_RGN_GopSetBaseWindow(point, &screen, &screen);
 *         VEMO_RGN_GopGwinSetPixelFormat(point, gwin, format);     before the window, which counts in its pixels
 *         VEMO_RGN_GopGwinSetWindow(point, gwin, ...);
 *         VEMO_RGN_GopGwinSetBuffer(point, gwin, address);
 *         VEMO_RGN_GopGwinEnable(point, gwin);
 *         queue->KickOffCmdq(queue);                               with the host engine's own frame
 *     VEMO_RGN_GopDeinit();  VEMO_RGN_CoverDeinit();
 *
 * A call appends its register writes to the host engine's command queue or, without one, makes them at once. It may
 * sleep, and gives 0 for success and -1 for failure. When it fails because the queue had no room, repeat it. The
 * callers of one cover or plane take turns.
 */
#ifndef VEMO_RGN_H
#define VEMO_RGN_H

#include <vemo/cmdq.h>

VEMO_BEGIN_DECLS

enum VemoRgnQueue {
    VEMO_RGN_QUEUE_VPE,
    VEMO_RGN_QUEUE_DIVP,
    VEMO_RGN_QUEUE_LDC,
    VEMO_RGN_QUEUE_DISP,
    VEMO_RGN_QUEUE_DIRECT, /* no queue: the CPU writes */
};

/* The covers of the picture processor and of scaler port 5 are one set of registers. */
enum VemoRgnCover {
    VEMO_RGN_COVER_PORT0,
    VEMO_RGN_COVER_PORT1,
    VEMO_RGN_COVER_PORT2,
    VEMO_RGN_COVER_PORT3,
    VEMO_RGN_COVER_DIVP,
    VEMO_RGN_COVER_PORT4,
    VEMO_RGN_COVER_PORT5,
    VEMO_RGN_COVER_COUNT,
};

/* Where a plane is attached. A display's planes have one GWIN and the others eight. */
enum VemoRgnAttachPoint {
    VEMO_RGN_AT_PORT0,
    VEMO_RGN_AT_PORT1,
    VEMO_RGN_AT_PORT2,
    VEMO_RGN_AT_PORT3,
    VEMO_RGN_AT_DIVP,
    VEMO_RGN_AT_LDC,
    VEMO_RGN_AT_PORT4,
    VEMO_RGN_AT_PORT5,
    VEMO_RGN_AT_DISP0_CURSOR,
    VEMO_RGN_AT_DISP0_UI,
    VEMO_RGN_AT_DISP1_CURSOR,
    VEMO_RGN_AT_DISP1_UI,
    VEMO_RGN_AT_COUNT,
};

/* Bit n says that attach point n has a plane. Three of them share one, so these are the only bindings. */
enum VemoRgnBinding {
    VEMO_RGN_BIND_DIVP = 0xF5F, /* the default */
    VEMO_RGN_BIND_LDC = 0xF6F,
    VEMO_RGN_BIND_PORT5 = 0xFCF,
};

enum VemoRgnGopType {
    VEMO_RGN_GOP_VIDEO,   /* in the scaler, the picture processor and the lens-distortion engine */
    VEMO_RGN_GOP_DISPLAY, /* cursor and UI planes */
};

/* Only the UI planes show the last three. */
enum VemoRgnPixelFormat {
    VEMO_RGN_FORMAT_ARGB1555,
    VEMO_RGN_FORMAT_ARGB4444,
    VEMO_RGN_FORMAT_I2,
    VEMO_RGN_FORMAT_I4,
    VEMO_RGN_FORMAT_I8,
    VEMO_RGN_FORMAT_RGB565,
    VEMO_RGN_FORMAT_ARGB8888,
    VEMO_RGN_FORMAT_UV8Y8,
};

enum VemoRgnAlphaType { VEMO_RGN_ALPHA_CONSTANT, VEMO_RGN_ALPHA_PER_PIXEL };
enum VemoRgnCscType { VEMO_RGN_CSC_OTHER, VEMO_RGN_CSC_RGB_TO_YUV, VEMO_RGN_CSC_YUV_TO_RGB };

enum {
    VEMO_RGN_COVER_WINDOWS = 4,
    VEMO_RGN_CSC_COEFFICIENTS = 10,
    VEMO_RGN_MIRROR = 1,
    VEMO_RGN_FLIP = 2,
    VEMO_RGN_BINDING_REFUSED = 255,
};

/* In pixels; the low 16 bits count. */
typedef struct VemoRgnWindow {
    u32 x;
    u32 y;
    u32 width;
    u32 height;
} VemoRgnWindow;

typedef struct VemoRgnVideoTiming {
    u16 values[6];
    u8 flags[2];
} VemoRgnVideoTiming;
VEMO_ASSERT_SIZE(VemoRgnVideoTiming, 14);

typedef struct VemoRgnCscConfig {
    u32 type; /* VemoRgnCscType */
    u8 count; /* VEMO_RGN_CSC_COEFFICIENTS */
    const u16* coefficients;
} VemoRgnCscConfig;
VEMO_ASSERT_SIZE32(VemoRgnCscConfig, 12);

typedef struct VemoRgnColorInverseParam {
    u32 values[4];
    u16 threshold;
} VemoRgnColorInverseParam;

/* Moves the shared plane; see VemoRgnBinding. Any other value gives VEMO_RGN_BINDING_REFUSED. */
s32 VEMO_RGN_SetGopBindOsd(u32 binding);
s32 VEMO_RGN_GetGopBindOsd(u32* binding);

/* Keeps a copy of the record for a VemoRgnQueue. A null record goes back to direct writes. */
s32 VEMO_RGN_SetupCmdQ(const CmdqInterface* record, u32 queue);

/* Both switch every cover off. */
s32 VEMO_RGN_CoverInit(void);
s32 VEMO_RGN_CoverDeinit(void);

/* Both switch every plane off. The last de-initialisation of a plane restores the default binding. */
s32 VEMO_RGN_GopInit(void);
s32 VEMO_RGN_GopDeinit(void);

/* The same for the planes of one VemoRgnGopType. Only the first initialisation forgets the queue records. */
s32 VEMO_RGN_GopInitByType(u32 type);
s32 VEMO_RGN_GopDeinitByType(u32 type);

/* One of the four windows of a VemoRgnCover, in pixels. The colour is three bytes, the first in bits 16 to 23. */
s32 VEMO_RGN_CoverSetWindow(u32 cover, u32 window, u32 x, u32 y, u32 width, u32 height);
s32 VEMO_RGN_CoverSetColor(u32 cover, u32 window, u32 color);
s32 VEMO_RGN_CoverEnable(u32 cover, u32 window);
s32 VEMO_RGN_CoverDisable(u32 cover, u32 window);

/* Succeed when the cover exists, or when the VemoRgnAttachPoint has a plane. Any context. */
s32 VEMO_RGN_CoverCheckAvailable(u32 cover);
s32 VEMO_RGN_GopCheckAvailable(u32 point);

/*
 * The area that the GWINs lie in. A UI plane stretches it to the destination's size. It cannot shrink it: asked to, it
 * shows the new area at its old scale, and the call gives -1.
 */
s32 VEMO_RGN_GopSetBaseWindow(u32 point, const VemoRgnWindow* source, const VemoRgnWindow* destination);

/* One VemoRgnPixelFormat serves all the GWINs of a plane. */
s32 VEMO_RGN_GopGwinSetPixelFormat(u32 point, u32 gwin, u32 format);

/* In pixels. The pitch is in bytes, a multiple of 16. */
s32 VEMO_RGN_GopGwinSetWindow(u32 point, u32 gwin, u32 width, u32 height, u32 pitch, u32 x, u32 y);

/*
 * The bitmap, aligned to 16 bytes, and the 0 to 63 pixels to skip at the start of a line (not on a UI plane). For a
 * GWIN that the plane does not have, the two differ: the buffer is refused with "Fail ID" in the log and -1, while the
 * offset is ignored in silence and the call gives 0.
 */
s32 VEMO_RGN_GopGwinSetBuffer(u32 point, u32 gwin, BusAddr address);
s32 VEMO_RGN_GopGwinSetBufferXoffset(u32 point, u32 gwin, u32 offset);

/* The attach point blends while any of its GWINs is enabled. */
s32 VEMO_RGN_GopGwinEnable(u32 point, u32 gwin);
s32 VEMO_RGN_GopGwinDisable(u32 point, u32 gwin);

/* Writes a palette entry at once. Load from index 0 upwards: 0 takes the plane's clock and 255 gives it back. */
s32 VEMO_RGN_GopSetPalette(u32 point, u8 c1, u8 c2, u8 c3, u8 c4, u8 index);

/* Makes the pixels of one colour transparent. */
s32 VEMO_RGN_GopSetColorkey(u32 point, bool enable, u8 red, u8 green, u8 blue);

/* Chooses a VemoRgnAlphaType. */
s32 VEMO_RGN_GopSetAlphaType(u32 point, u32 gwin, u32 type, u8 constantAlpha);

/* The alpha of the ARGB1555 pixels with that alpha bit (not on a UI plane). Bit 0's is also the constant alpha. */
s32 VEMO_RGN_GopSetArgb1555AlphaVal(u32 point, u32 gwin, u32 alphaBit, u8 alpha);

/* Makes an alpha of 0 mean opaque, for a plane that shows the VemoRgnPixelFormat with or without constant alpha. */
s32 VEMO_RGN_GopSetAlphaZeroOpaque(u32 point, bool enable, bool constantAlpha, u32 format);

/* What the plane is blended into: 0 is RGB, anything else YUV. */
s32 VEMO_RGN_GopSetOutputFormat(u32 point, u32 format);

/* This chip has no hardware for the following. The calls check their arguments and succeed without effect. */
s32 VEMO_RGN_GopSetMirFlip(u32 point, u32 flags);
s32 VEMO_RGN_GopSetVideoTimingInfo(u32 point, const VemoRgnVideoTiming* timing);
s32 VEMO_RGN_GopSetCscConfig(u32 point, const VemoRgnCscConfig* config);
s32 VEMO_RGN_GopSetColorInverseEnable(u32 point, bool enable);
s32 VEMO_RGN_GopSetColorInverseParam(u32 point, u32 block, const VemoRgnColorInverseParam* param);
s32 VEMO_RGN_GopSetColorInverseUpdate(u32 point);
s32 VEMO_RGN_GopWriteColorInverseData(u32 point, u32 block, u32 count, const u32* data);
s32 VEMO_RGN_GopReadColorInverseData(u32 point, u32 block, u32 count, u32* data);

enum VemoRgnCapability {
    VEMO_RGN_CAP_FORMAT,             /* 1 if every plane shows the VemoRgnPixelFormat `value`, else 0 */
    VEMO_RGN_CAP_OVERLAP,            /* 1 */
    VEMO_RGN_CAP_X_OFFSET,           /* 1 */
    VEMO_RGN_CAP_WIDTH_ALIGNMENT,    /* 1 pixel for those formats, else -1 */
    VEMO_RGN_CAP_POSITION_ALIGNMENT, /* likewise */
    VEMO_RGN_CAP_PITCH_ALIGNMENT,    /* 16 bytes */
    VEMO_RGN_CAP_GWINS,              /* 8 */
};

/* Answers a VemoRgnCapability, or -1. Any context. */
s32 VEMO_RGN_GetChipCapability(u32 kind, u32 value);

/* The overlays' own register access. A write for a VemoRgnQueue is held until the next call that changes an overlay. */
u16 HalRgnRead2Byte(u32 address);
void HalRgnWrite2Byte(u32 address, u16 value, u32 queue);
void HalRgnWrite2ByteMsk(u32 address, u16 value, u16 mask, u32 queue);

VEMO_END_DECLS

#endif
