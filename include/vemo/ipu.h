/*
 * Helpers for the driver of the AI accelerator (the IPU: a DLA core and its RISC-V controller): register mappings,
 * firmware windows, power, clock and interrupt clearing.
 *
 * Call order:
 *
 *     KDRV_IPU_MappingIO();
 *     KDRV_IPU_Set_OPP_TB(points, count);
 *     KDRV_IPU_ClkInit();
 *     KDRV_IPU_DLA_PowerOn();
 *     KDRV_IPU_Init(&firmware);
 *         KDRV_IPU_Scaling_Freq(), KDRV_IPU_clr_irq(), ...
 *     KDRV_IPU_Shutdown_RISCV_IPU();
 *     KDRV_IPU_DLA_PowerOff();
 *     KDRV_IPU_ClkDeinit();
 *
 * Until the registers are mapped, a helper that needs them touches nothing and gives -1, or null for an address. Only
 * frequency changes are locked; the caller serialises the rest. A function sleeps only where it says so.
 */
#ifndef VEMO_IPU_H
#define VEMO_IPU_H

#include <vemo/types.h>

VEMO_BEGIN_DECLS

/* Where the firmware lies. The caller fills in the first three fields and KDRV_IPU_Init the others. */
typedef struct IpuInitRecord {
    u64 firmwareBase;       /* the memory address that both windows map to */
    u64 firstBufferOffset;  /* from the data window's base */
    u64 secondBufferOffset; /* from the data window's base */
    u64 codeWindowBase;     /* as the IPU sees it */
    u64 dataWindowBase;     /* as the IPU sees it; the data begin codeSize bytes above it */
    u32 codeSize;
    u32 dataSize;
} IpuInitRecord;
VEMO_ASSERT_SIZE(IpuInitRecord, 48);
VEMO_ASSERT_OFFSET(IpuInitRecord, dataWindowBase, 32);

/* The firmware's fixed sizes in bytes. */
typedef struct IpuFirmwareInfo {
    u32 codeSize;
    u32 dataSize;
    u32 windowSize;
} IpuFirmwareInfo;
VEMO_ASSERT_SIZE(IpuFirmwareInfo, 12);

typedef struct IpuOperatingPoint {
    u32 megahertz;
    u32 reserved;
} IpuOperatingPoint;
VEMO_ASSERT_SIZE(IpuOperatingPoint, 8);

/* Maps the IPU's and the chip top's registers. May sleep. */
void KDRV_IPU_MappingIO(void);

/* Completes and keeps `record`, then starts the IPU as VEMO_IPU_Init does. Gives 0. May sleep. */
s32 KDRV_IPU_Init(IpuInitRecord* record);

/* Takes the IPU out of reset, opens its windows as `record` says and starts the controller. Gives 0. May sleep. */
s32 VEMO_IPU_Init(const IpuInitRecord* record);

/* Halts the controller and puts the IPU into reset. Gives 0, or -1 when the halt is not acknowledged. May sleep. */
s32 KDRV_IPU_Shutdown_RISCV_IPU(void);

/* The CPU addresses of the CCIF mailbox registers. */
void* KDRV_IPU_Get_CCIF_Base(void);
void* KDRV_IPU_Get_CCIF_Ctrl(void);
void* KDRV_IPU_Get_CCIF_TxPkg(void);
void* KDRV_IPU_Get_CCIF_TxWord(void);

/* The bounds of the firmware's data as the IPU sees them; the end is exclusive. */
u32 KDRV_IPU_Get_FirmwareDataStart(void);
u32 KDRV_IPU_Get_FirmwareDataEnd(void);

/* Gives the low 32 bits of the firmware base that KDRV_IPU_Init was given. */
u32 KDRV_IPU_Get_MappingOffset(void);

/* Stores the firmware's fixed sizes. Any context. */
void KDRV_IPU_Get_Firmware_Info(IpuFirmwareInfo* info);

/*
 * Copies out the record that KDRV_IPU_Init kept, and stores the CPU addresses of the two controller registers that are
 * left to the IPU driver. Gives the low 32 bits of the record's data window base.
 */
u32 KDRV_IPU_Get_Full_Fw_Info(IpuInitRecord* record, void** upperRegister, void** lowerRegister);

/* Sets the frequencies that may be chosen. The list is not copied: it must stay valid. */
void KDRV_IPU_Set_OPP_TB(const IpuOperatingPoint* points, u32 count);

/* Allows frequency changes and sets 900 MHz if listed, else the highest listed frequency. Gives 0 or -1. May sleep. */
s32 KDRV_IPU_ClkInit(void);

/* Refuses further frequency changes. May sleep. */
void KDRV_IPU_ClkDeinit(void);

/* Sets a listed frequency, which must be a multiple of 100 from 300 to 1200 MHz. Gives 0 or -1. May sleep. */
s32 KDRV_IPU_Scaling_Freq(u32 megahertz);

/* Reads the frequency from the hardware. Gives MHz, or -1 for an unknown setting. */
s32 KDRV_IPU_Get_Clk_Rate(void);

/* Writes the current and the listed frequencies into a page of 4096 bytes, and gives the text's length. */
s32 KDRV_IPU_Show_Freq(char* page);

/* Gives 1 while the DLA is powered; 0 while it is not, or the registers are not mapped. */
s32 KDRV_IPU_GET_DLAPowerSts(void);

/* Powers the DLA on or off; nothing happens while the registers are not mapped. */
void KDRV_IPU_DLA_PowerOn(void);
void KDRV_IPU_DLA_PowerOff(void);

/* Logs and clears every pending DLA interrupt source. Gives 0. The two names do the same. */
s32 KDRV_IPU_clr_irq(void);
s32 VEMO_IPU_clear_dla_irq(void);

VEMO_END_DECLS

#endif
