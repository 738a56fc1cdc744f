/*
 * The register image of one IQ set.
 *
 * The image-quality engine never touches the ISP. It writes register fields and look-up tables into an IspShadow
 * and raises the flag of each block or table it changed. The camera core then applies the flagged blocks through
 * DrvIsp_ApplyShadow, hands the MLOAD area to the table loader, and clears the flags.
 */
#ifndef VEMO_ISP_SHADOW_H
#define VEMO_ISP_SHADOW_H

#include <vemo/types.h>

enum {
    ISP_BANK_REGISTERS = 128,
    ISP_SHADOW_BANKS = 35,
    ISP_SHADOW_OBC_BANKS = 2,
};

/* One bank as the register window shows it: register r is the low half of slot r. */
typedef struct IspBankImage {
    u32 slots[ISP_BANK_REGISTERS];
} IspBankImage;
VEMO_ASSERT_SIZE(IspBankImage, 512);

/* Banks 0x1312 and 0x1313. They stand apart because the camera core keeps a snapshot of them for every frame. */
typedef struct IspObcImage {
    IspBankImage banks[ISP_SHADOW_OBC_BANKS];
} IspObcImage;
VEMO_ASSERT_SIZE(IspObcImage, 1024);

/* The blocks that DrvIsp_ApplyShadow applies, and the index of their dirty flags. Missing numbers have no block. */
typedef enum IspApplyId {
    ISP_APPLY_DECOMP = 0,
    ISP_APPLY_3DNR = 1,
    ISP_APPLY_3DNR_P1 = 2,
    ISP_APPLY_FPN = 3,
    ISP_APPLY_FPNP1 = 4,
    ISP_APPLY_OBC = 5,
    ISP_APPLY_OBCP1 = 6,
    ISP_APPLY_GAMA16to16ISP = 7,
    ISP_APPLY_GAMAC2C_P1 = 8,
    ISP_APPLY_LSC = 9,
    ISP_APPLY_LSCP1 = 10,
    ISP_APPLY_ALSC = 11,
    ISP_APPLY_ALSCP1 = 12,
    ISP_APPLY_HDR = 13,
    ISP_APPLY_DPC = 14,
    ISP_APPLY_GE = 15,
    ISP_APPLY_ANTICT = 16,
    ISP_APPLY_RGBIR = 17,
    ISP_APPLY_WDR_LOC = 18,
    ISP_APPLY_SpikeNR = 19,
    ISP_APPLY_SDC = 20,
    ISP_APPLY_DM = 21,
    ISP_APPLY_CCM = 22,
    ISP_APPLY_HSV = 23,
    ISP_APPLY_GammaC2A = 24,
    ISP_APPLY_R2Y = 25,
    ISP_APPLY_WDRTbl = 26,
    ISP_APPLY_3DNR_NE = 27,
    ISP_APPLY_3DNR_NE_P1 = 28,
    ISP_APPLY_XNR = 30,
    ISP_APPLY_YEE = 31,
    ISP_APPLY_SIIR = 32,
    ISP_APPLY_PFC = 34,
    ISP_APPLY_ADJ_UV = 36,
    ISP_APPLY_MXNR = 37,
    ISP_APPLY_YUV_GAMA = 38,
    ISP_APPLY_YCUVM10 = 39,
    ISP_APPLY_COLOR_TRANS = 40,
    ISP_APPLY_GAMA16to12 = 42,
    ISP_APPLY_BNR = 43,
    ISP_APPLY_GNR = 44,
    ISP_APPLY_UVM = 45,
    ISP_APPLY_COUNT = 46,
} IspApplyId;

/* One colour channel of the white-balance block; a gain of 1024 is 1x. */
typedef struct IspChannelGain {
    u32 gain;
    u32 offset;
} IspChannelGain;

/* The white-balance gains of an IQ set, in the order the gain registers take them. */
typedef struct IspWhiteBalance {
    u32 enable;
    u32 select; /* which of the two gain blocks applies them */
    IspChannelGain r;
    IspChannelGain gr;
    IspChannelGain b;
    IspChannelGain gb;
    u32 unityMode; /* HDR: the merge applies the gains, and the gain block passes pixels through */
} IspWhiteBalance;
VEMO_ASSERT_SIZE(IspWhiteBalance, 44);

/* The digital gains of an IQ set; 1024 is 1x. */
typedef struct IspDigitalGains {
    u32 main;
    u32 pipe1;
    u32 post;
} IspDigitalGains;

/* The register banks. What follows the last bank is the camera core's: the engine does not write it. */
typedef struct IspRegisterImage {
    IspBankImage banks[ISP_SHADOW_BANKS];
    IspWhiteBalance whiteBalance;
    u8 reserved[744];
    IspDigitalGains digitalGains;
} IspRegisterImage;
VEMO_ASSERT_SIZE(IspRegisterImage, 18720);
VEMO_ASSERT_OFFSET(IspRegisterImage, whiteBalance, 17920);

/* The tables of the MLOAD area, and the index of their change bytes. */
typedef enum MloadShadowId {
    MLOAD_SHADOW_FPN = 0,
    MLOAD_SHADOW_FPN_P1 = 1,
    MLOAD_SHADOW_ALSC = 2,
    MLOAD_SHADOW_YUV_GAMMA = 3,
    MLOAD_SHADOW_BAYER_GAMMA = 4,
    MLOAD_SHADOW_SDC = 5,
    MLOAD_SHADOW_WDR_NONLINEAR = 6,
    MLOAD_SHADOW_WDR_LINEAR = 7,
    MLOAD_SHADOW_WDR = 8,
    MLOAD_SHADOW_WDR_BLEND = 9,
    MLOAD_SHADOW_WDR_BLEND_PREVIOUS = 10,
    MLOAD_SHADOW_WDR_ALPHA = 11,
    MLOAD_SHADOW_WDR_SATURATION = 12,
    MLOAD_SHADOW_RGB_GAMMA = 13,
    MLOAD_SHADOW_COUNT = 14,
} MloadShadowId;

typedef struct MloadRgbEntry {
    u16 r;
    u16 g;
    u16 b;
    u16 zero;
} MloadRgbEntry;

typedef struct MloadYuvEntry {
    u16 u;
    u16 v;
    u16 y;
    u16 zero;
} MloadYuvEntry;

/* One table buffer. Each table starts at the first 16-byte boundary that leaves a gap after the one before. */
typedef struct MloadTableLayout {
    u32 fpn[129]; /* SRAM 0 */
    u8 fpnGap[12];
    u32 fpnP1[129]; /* SRAM 1 */
    u8 fpnP1Gap[12];
    MloadRgbEntry alsc[459]; /* SRAM 2: the shading grid, row by row */
    u8 alscGap[8];
    MloadYuvEntry yuvGamma[256]; /* SRAM 3 */
    u8 yuvGammaGap[16];
    MloadRgbEntry bayerGamma[256]; /* SRAM 4 */
    u8 bayerGammaGap[16];
    u32 sdc[256]; /* SRAM 6: the static defect list */
    u8 sdcGap[16];
    u16 wdrNonlinear[34]; /* SRAM 9 */
    u8 wdrNonlinearGap[12];
    u16 wdrLinear[34]; /* SRAM 10 */
    u8 wdrLinearGap[12];
    u32 wdr[512]; /* SRAM 11 */
    u8 wdrGap[16];
    u16 wdrBlend[32]; /* SRAM 12 */
    u8 wdrBlendGap[16];
    u16 wdrBlendPrevious[32]; /* SRAM 13 */
    u8 wdrBlendPreviousGap[16];
    u16 wdrAlpha[34]; /* SRAM 14 */
    u8 wdrAlphaGap[12];
    u16 wdrSaturation[34]; /* SRAM 15 */
    u8 wdrSaturationGap[12];
    MloadRgbEntry rgbGamma[256]; /* SRAM 17 */
    u8 rgbGammaGap[16];
} MloadTableLayout;
VEMO_ASSERT_SIZE(MloadTableLayout, 14512);
VEMO_ASSERT_OFFSET(MloadTableLayout, fpnP1, 528);
VEMO_ASSERT_OFFSET(MloadTableLayout, alsc, 1056);
VEMO_ASSERT_OFFSET(MloadTableLayout, yuvGamma, 4736);
VEMO_ASSERT_OFFSET(MloadTableLayout, bayerGamma, 6800);
VEMO_ASSERT_OFFSET(MloadTableLayout, sdc, 8864);
VEMO_ASSERT_OFFSET(MloadTableLayout, wdrNonlinear, 9904);
VEMO_ASSERT_OFFSET(MloadTableLayout, wdrLinear, 9984);
VEMO_ASSERT_OFFSET(MloadTableLayout, wdr, 10064);
VEMO_ASSERT_OFFSET(MloadTableLayout, wdrBlend, 12128);
VEMO_ASSERT_OFFSET(MloadTableLayout, wdrBlendPrevious, 12208);
VEMO_ASSERT_OFFSET(MloadTableLayout, wdrAlpha, 12288);
VEMO_ASSERT_OFFSET(MloadTableLayout, wdrSaturation, 12368);
VEMO_ASSERT_OFFSET(MloadTableLayout, rgbGamma, 12448);

/* The tables of a register image. The loader takes those whose change byte is 1. */
typedef struct IspMloadArea {
    MloadTableLayout tables;
    u8 changed[MLOAD_SHADOW_COUNT];
} IspMloadArea;
VEMO_ASSERT_SIZE(IspMloadArea, 14528);

/* What the engine tells the camera core about an IQ set. The core carries it along when it copies a set. */
typedef struct IspIqInfo {
    u8 reserved[2];
    u16 shadingColorTemp; /* kelvin: the light that the shading table in use was made for */
} IspIqInfo;

typedef struct IspShadow {
    IspRegisterImage registers;
    IspObcImage obc;
    u8 dirty[ISP_APPLY_COUNT]; /* by IspApplyId: 1 = changed since it was last applied */
    IspIqInfo iqInfo;
    u32 mloadReserved;
    IspMloadArea mload;
} IspShadow;
VEMO_ASSERT_OFFSET(IspShadow, obc, 18720);
VEMO_ASSERT_OFFSET(IspShadow, dirty, 19744);

#endif
