/*
 * Per-unit calibration blobs, as DrvAlgo_IF_ApiSet takes them under the ALGO_ID_CALI_* ids.
 *
 * They are little-endian files and may lie at any address. Each opens with the same 12 bytes; the low byte of the
 * version word picks the layout. A blob shorter than its own header says is refused with ALGO_IF_BAD_SIZE.
 */
#ifndef VEMO_CALIBRATION_H
#define VEMO_CALIBRATION_H

#include <vemo/iq_api.h>
#include <vemo/types.h>

typedef struct CaliHeader {
    u8 version;
    u8 checksumEnable;
    u16 reserved;
    u32 dataSize; /* this and the checksum are the loader's to test */
    u32 checksum;
} CaliHeader;

/* ---- White balance ---- */

enum { CALI_AWB_V3 = 3, CALI_AWB_V4 = 4 };

typedef struct CaliAwbHead {
    CaliHeader header;
    u8 reservedAfterHeader[16];
    u8 lightSources;
    u8 reservedAfterCount[3];
    u32 recordHeader[2]; /* opens the record that the AWB is given */
    u8 reserved[8];
} CaliAwbHead;
VEMO_ASSERT_OFFSET(CaliAwbHead, lightSources, 28);
VEMO_ASSERT_OFFSET(CaliAwbHead, recordHeader, 32);

/* R (low half) and B gains: the reference module under each of two lights, then this unit under the same. */
typedef struct CaliAwbGains {
    u32 words[4];
} CaliAwbGains;

typedef struct CaliAwbV4 {
    CaliAwbHead head;
    CaliAwbGains gains;
} CaliAwbV4;
VEMO_ASSERT_SIZE(CaliAwbV4, 64);

typedef struct CaliAwbV3 {
    CaliAwbHead head;
    u8 reserved[8];
    CaliAwbGains gains;
} CaliAwbV3;
VEMO_ASSERT_SIZE(CaliAwbV3, 72);

/* ---- Black level ---- */

enum { CALI_OBC_VERSION = 3 };

typedef struct CaliObc {
    CaliHeader header;
    u8 reserved[40];
    IqObcSet levels[IQ_ISO_STEPS];
} CaliObc;
VEMO_ASSERT_OFFSET(CaliObc, levels, 52);
VEMO_ASSERT_SIZE(CaliObc, 180);

/* ---- Static defects: the head, `items` records that the engine skips, then CALI_SDC_DEFECTS defects. ---- */

enum { CALI_SDC_VERSION = 4, CALI_SDC_MIXER_MODE = 2, CALI_SDC_ITEM_BYTES = 16, CALI_SDC_DEFECTS = 256 };

typedef struct CaliSdcHead {
    CaliHeader header;
    u8 reservedAfterHeader[12];
    u32 mode;
    u16 reservedAfterMode;
    u16 items;
    u8 reserved[32];
} CaliSdcHead;
VEMO_ASSERT_OFFSET(CaliSdcHead, mode, 24);
VEMO_ASSERT_OFFSET(CaliSdcHead, items, 30);
VEMO_ASSERT_SIZE(CaliSdcHead, 64);

typedef struct CaliSdcDefect {
    u16 x;
    u16 y;
    u16 kind;
    u16 reserved;
} CaliSdcDefect;

/*
 * ---- Shading ----
 *
 * Both kinds hold up to three tables, for low, middle and high colour temperature. Table t counts when bit t of its
 * own flags is set. After the head comes one description per table, which the engine skips, then the tables.
 */

enum { CALI_SHADING_VERSION = 5, CALI_ALSC_DESCRIPTION_BYTES = 52, CALI_LSC_DESCRIPTION_BYTES = 60 };

typedef struct CaliAlscHead {
    CaliHeader header;
    u8 tables;
    u8 reservedAfterTables[3];
    u8 columns;
    u8 rows;
    u8 reserved[2];
} CaliAlscHead;
VEMO_ASSERT_OFFSET(CaliAlscHead, columns, 16);
VEMO_ASSERT_SIZE(CaliAlscHead, 20);

/*
 * Opens a grid table. There follow the R, G and B planes of columns x rows u16 gains, then max(columns, rows) u8
 * spacings along x, and as many along y.
 */
typedef struct CaliAlscTableHead {
    u8 flags;
    u8 reserved;
    u16 colorTemp;
} CaliAlscTableHead;

/* Where a radial table's writer put its three bytes of padding. Any other value means that it put none. */
enum { CALI_LSC_PAD_AT_END = 0, CALI_LSC_PAD_ALIGNED = 1 };

typedef struct CaliLscHead {
    CaliHeader header;
    u8 tables;
    u8 reservedAfterTables[3];
    u8 rings; /* gains in each plane, 1..32 */
    u8 reservedAfterRings;
    u8 packing;
    u8 reserved;
} CaliLscHead;
VEMO_ASSERT_OFFSET(CaliLscHead, packing, 18);
VEMO_ASSERT_SIZE(CaliLscHead, 20);

/*
 * A radial table is: CaliLscTableFlags, a pad byte under CALI_LSC_PAD_ALIGNED, CaliLscTableHead, the R, G and B
 * planes of `rings` u16 gains, and the rest of the padding.
 */
typedef struct CaliLscTableFlags {
    u8 flags;
    u8 shift;
    u8 reserved;
} CaliLscTableFlags;

typedef struct CaliLscTableHead {
    u16 centerX;
    u16 centerY;
    u16 colorTemp;
} CaliLscTableHead;

#endif
