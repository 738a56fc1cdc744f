/* The records and codes of the 2D graphics engine. Its functions are in <vemo/gfx.h>. */
#ifndef VEMO_GFX_TYPES_H
#define VEMO_GFX_TYPES_H

#include <vemo/types.h>

typedef u32 GfxResult;
enum {
    GFX_FAIL = 0,
    GFX_SUCCESS = 1,
    GFX_BAD_PARAMETER = 4,
    GFX_NO_FONT = 258,
    GFX_NO_BITMAP = 259,
    GFX_NOT_READY = 260, /* before KApi_GFX_Init, and from some functions for a null record */
};

/* A buffer's address and pitch must be multiples of its pixel's size in bytes. */
enum {
    GFX_FORMAT_INDEX1 = 0, /* these three are sources only, and go through the intensity table */
    GFX_FORMAT_INDEX2 = 1,
    GFX_FORMAT_INDEX4 = 2,
    GFX_FORMAT_INDEX8 = 4,
    GFX_FORMAT_PACKED2266 = 6,
    GFX_FORMAT_PACKED1555 = 7,
    GFX_FORMAT_RGB565 = 8,
    GFX_FORMAT_ARGB1555 = 9,
    GFX_FORMAT_ARGB4444 = 10,
    GFX_FORMAT_ARGB1555_OUTPUT = 12, /* a destination only */
    GFX_FORMAT_RAW16 = 14,
    GFX_FORMAT_ARGB8888 = 15,
    GFX_FORMAT_ALTERNATE1555 = 16,
    GFX_FORMAT_ALTERNATE4444 = 17,
    GFX_FORMAT_ALTERNATE8888_A = 29,
    GFX_FORMAT_ALTERNATE8888_B = 30,
    GFX_FORMAT_ALTERNATE8888_C = 31,
};

/*
 * Alpha in bits 31-24, then red, green and blue. A palette index is in the lowest byte. An ARGB8888 pixel in memory is
 * this word in little-endian order: blue at the lowest address, then green, red and alpha.
 */
typedef u32 GfxColour;

/* Without a virtual command queue, as for a record of zeros, commands go through the engine's own FIFO alone. */
typedef struct __attribute__((packed)) GfxConfig {
    u16 reserved;
    u32 queueBytes; /* the virtual command queue is used from 8 KiB up to, but not including, 1 MiB, at an address
                       that is not 0 */
    u32 queueAddressLow;
    u32 queueAddressHigh;
    u8 clientFlag;      /* only kept */
    u8 adjustDownScale; /* widen a destination that is over 32 times smaller than its source, instead of refusing */
} GfxConfig;
VEMO_ASSERT_SIZE(GfxConfig, 16);

/*
 * The address is a bus address, such as CamOsDirectMemAlloc gives: its low 32 bits in `addressLow`, and 0 in
 * `addressHigh`. The engine reaches three memory units by that address's range: unit 0 below 0x80000000 (on the model,
 * all the memory of CamOsDirectMemAlloc), unit 1 from there and unit 2 from 0xC0000000 (or with a high word).
 */
typedef struct GfxBuffer {
    u32 addressLow;
    u32 addressHigh;
    u32 width; /* the size is only kept: it is the clip window that bounds drawing */
    u32 height;
    u32 pitch; /* bytes */
    u32 format;
} GfxBuffer;
VEMO_ASSERT_SIZE(GfxBuffer, 24);

enum { GFX_BUFFER_TILED = 0x1000000 }; /* refused by this engine */

typedef struct GfxPoint {
    u16 x;
    u16 y;
} GfxPoint;

typedef struct GfxRect {
    u16 x;
    u16 y;
    u16 width;
    u16 height;
} GfxRect;

/* Two parallel edges, each a start and a length. Horizontal ones need y0 < y1, vertical ones x0 > x1. */
typedef struct GfxTrapezoid {
    u16 x0;
    u16 y0;
    u16 x1;
    u16 y1;
    u16 width0;
    u16 width1;
} GfxTrapezoid;

enum { GFX_BLIT_STRETCH = 0x1, GFX_BLIT_TRAPEZOID_HORIZONTAL = 0x4, GFX_BLIT_TRAPEZOID_VERTICAL = 0x8 };

typedef struct GfxDrawRect {
    /* With the source mirrored in x, an ordinary blit takes `x` as the area's last column, its left edge + width - 1,
       and reads leftwards from there; likewise `y` with the source mirrored in y. A trapezoid blit takes the left
       edge and the top, as unmirrored, and finds the last column and row itself. */
    GfxRect source;
    GfxTrapezoid destination; /* for an ordinary blit, x0, y0, width0 and width1 are x, y, width and height */
} GfxDrawRect;
VEMO_ASSERT_SIZE(GfxDrawRect, 20);

/* With 12 fraction bits. A ratio is source over destination. */
typedef struct GfxScale {
    u32 phaseX;
    u32 phaseY;
    u32 ratioX;
    u32 ratioY;
} GfxScale;

typedef struct GfxTwoSourceDraw {
    GfxRect firstSource;
    GfxPoint secondSource;
    u16 reserved[2];
    GfxRect destination;
} GfxTwoSourceDraw;
VEMO_ASSERT_SIZE(GfxTwoSourceDraw, 24);

enum { GFX_LINE_GRADIENT = 0x1 };

typedef struct GfxLine {
    GfxPoint from;
    GfxPoint to;
    u32 format;
    GfxColour startColour;
    GfxColour endColour;
    u32 width; /* pixels beyond the first */
    u32 flags;
} GfxLine;
VEMO_ASSERT_SIZE(GfxLine, 28);

enum { GFX_FILL_GRADIENT_X = 0x1, GFX_FILL_GRADIENT_Y = 0x2 };

typedef struct GfxPaint {
    u32 format; /* the GFX_FORMAT_* that the colours are meant for, normally the destination's; fills repack them for
                   PACKED2266 and PACKED1555, and pass them as they are for the others */
    GfxColour startColour;
    GfxColour endColour;
    u32 flags; /* GFX_FILL_* */
} GfxPaint;

typedef struct GfxRectFill {
    GfxRect rect;
    u32 reserved;
    GfxPaint paint;
} GfxRectFill;
VEMO_ASSERT_SIZE(GfxRectFill, 28);

typedef struct GfxFrame {
    GfxRect rect;
    u32 reserved[2];
    GfxColour startColour;
    GfxColour endColour;
} GfxFrame;
VEMO_ASSERT_SIZE(GfxFrame, 24);

typedef struct GfxVertex {
    s32 x;
    s32 y;
} GfxVertex;

/* Here and in GfxSpanFill, the clip counts unless it is empty, and includes column x + width and row y + height. */
typedef struct GfxTriangle {
    GfxVertex top;
    GfxVertex middle;
    GfxVertex bottom;
    GfxRect clip;
    GfxPaint paint;
} GfxTriangle;
VEMO_ASSERT_SIZE(GfxTriangle, 48);

typedef struct GfxSpan {
    s32 x;
    s32 width;
} GfxSpan;

typedef struct GfxSpanFill {
    s32 y; /* of the first span; each further one lies a row lower */
    const GfxSpan* spans;
    s32 count;
    GfxRect clip;
    GfxPaint paint;
} GfxSpanFill;
VEMO_ASSERT_SIZE32(GfxSpanFill, 36);

typedef struct GfxOval {
    GfxRect bounds;
    u32 reserved;
    GfxColour colour;
    u32 lineWidth; /* taken off both radii */
} GfxOval;
VEMO_ASSERT_SIZE(GfxOval, 20);

typedef struct GfxGlyphBox {
    u8 reservedBefore;
    u8 advance;
    u8 reservedAfter[2];
} GfxGlyphBox;

typedef struct GfxFont {
    u64 address;
    u32 reserved;
    u32 valid; /* only the low byte counts */
    u32 width;
    u32 pitch; /* bytes, as a surface's */
    u32 height;
    u32 bytesPerGlyph;
    const GfxGlyphBox* boxes; /* by character; may be null */
    u32 format;               /* GFX_FORMAT_INDEX1, 2 or 4 */
} GfxFont;
VEMO_ASSERT_SIZE32(GfxFont, 40);

enum { GFX_NO_GLYPH = 0xFFFF };

/* One character of laid-out text. With dx or dy, the whole glyph is drawn, that far from the one before it. */
typedef struct GfxLayoutEntry {
    u8 sourceX;
    u8 width;
    u16 glyph;
    s8 dx;
    s8 dy;
} GfxLayoutEntry;
VEMO_ASSERT_SIZE(GfxLayoutEntry, 6);

enum { GFX_ENCODING_8BIT = 1, GFX_ENCODING_16BIT = 2 };

enum {
    GFX_TEXT_SCALED = 0x02, /* glyphs take the size of the box */
    GFX_TEXT_NARROW = 0x04, /* advance by the glyph's width less the gap */
    GFX_TEXT_LAYOUT = 0x20, /* follow the layout table, if the font has glyph boxes */
    GFX_TEXT_WIDE = 0x40,   /* advance by the glyph's width and the gap, or in laid-out text the spacing */
    GFX_TEXT_BOLD = 0x80,   /* laid-out text only */
};

typedef struct GfxText {
    u32 flags;
    GfxRect box; /* of the first glyph */
    s16 gap;     /* laid-out text and measuring read only the low byte */
    u16 spacing;
    const GfxLayoutEntry* layout; /* an entry for each character */
    GfxColour colour;
} GfxText;
VEMO_ASSERT_SIZE32(GfxText, 24);

typedef struct GfxCharacter {
    u64 address;
    u32 width;
    u32 pitch; /* bytes, as a surface's */
    u32 height;
    u32 sourceX;
    u32 sourceY;
    u32 format;
} GfxCharacter;
VEMO_ASSERT_SIZE(GfxCharacter, 32);

typedef struct GfxBitmap {
    u64 address;
    u32 reserved;
    u32 valid; /* only the low byte counts */
    u32 width;
    u32 pitch; /* bytes, as a surface's */
    u32 height;
    u32 format;
} GfxBitmap;
VEMO_ASSERT_SIZE(GfxBitmap, 32);

enum { GFX_BITMAP_STRETCH = 1 };

typedef struct __attribute__((packed)) GfxBitmapDraw {
    u8 flags;
    u16 x;
    u16 y;
    u16 width;
    u16 height;
} GfxBitmapDraw;
VEMO_ASSERT_SIZE(GfxBitmapDraw, 9);

/* Each gets a zeroed record, and is called before the engine is taken. */
typedef void (*GfxFontCallback)(s8 handle, GfxFont* font);
typedef void (*GfxBitmapCallback)(s16 handle, GfxBitmap* bitmap, void* argument);

enum {
    GFX_CAP_MULTI_PIXEL = 0,  /* GfxMultiPixelCaps */
    GFX_CAP_DOWN_SCALE = 1,   /* GfxDownScaleCaps */
    GFX_CAP_DFB_BLENDING = 2, /* u16, the DFB flags that the engine knows */
    GFX_CAP_FORMAT = 3,       /* GfxAlignCaps */
    GFX_CAP_SWITCH = 4,       /* u8, 0 on this engine */
};

typedef struct __attribute__((packed)) GfxMultiPixelCaps {
    u16 pixels;
    u8 supported;
} GfxMultiPixelCaps;
VEMO_ASSERT_SIZE(GfxMultiPixelCaps, 3);

typedef struct GfxDownScaleCaps {
    u8 limits[4];
} GfxDownScaleCaps;

enum { GFX_USE_DESTINATION = 0, GFX_USE_SOURCE = 1 };
enum { GFX_ALIGN_BUFFER = 0, GFX_ALIGN_MULTI_PIXEL = 1 };

typedef struct __attribute__((packed)) GfxAlignCaps {
    u32 format;
    u32 use;
    u32 kind;
    u8 addressAlignment; /* these two are answered, in bytes */
    u8 pitchAlignment;
} GfxAlignCaps;
VEMO_ASSERT_SIZE(GfxAlignCaps, 14);

enum { GFX_REGISTER_COUNT = 128 };

typedef struct GfxDebugInfo {
    u8 reservedBefore[32];
    u16 registers[GFX_REGISTER_COUNT]; /* as last written; their meaning is the engine's, and not set out here */
    u32 reservedAfter;
} GfxDebugInfo;
VEMO_ASSERT_SIZE(GfxDebugInfo, 292);

enum { GFX_POWER_SUSPEND = 1, GFX_POWER_RESUME = 2 };
enum { GFX_PROTECT_OFF = 255 };

#endif
