/* The rest of the chip and the board around it: identity, pads, GPIOs and I2C buses. */
#ifndef PLATFORM_BOARD_H
#define PLATFORM_BOARD_H

#include <platform/result.h>

VEMO_BEGIN_DECLS

u32 CamOsChipId(void);
u32 CamOsChipRevision(void);
u32 Chip_Get_Package_Type(void);

typedef struct CamOsDramInfo {
    u32 bytes;
    u16 type;
    u16 busWidth; /* bits */
} CamOsDramInfo;

void CamOsGetDramInfo(CamOsDramInfo* info);

/* Makes the CPU's earlier writes to memory visible to the hardware. Any context. */
void Chip_Flush_MIU_Pipe(void);

/* Answers 0 and the voltage of the named supply in mV, or a negated error number. */
int get_core_voltage(const char* supply, int* millivolts);

/* The mode and the pad that the pad table gives a function it does not list. */
enum { CAM_PAD_MODE_NONE = 0, CAM_PAD_NONE = 0xFFFF };

/* Whether the board's pad table is in force, and the mode and pad that it gives a function. */
int kdrv_padmux_active(void);
int kdrv_padmux_getmode(u32 function);
int kdrv_padmux_getpad(u32 function);
int KDrv_GPIO_PadVal_Set(u8 pad, u32 mode);

/* These answer 0 or a negated error number. Requesting a GPIO that is held succeeds; one free releases it. */
int CamGpioRequest(u32 gpio, const char* label);
int camdriver_gpio_request(u32 gpio);
void camdriver_gpio_free(u32 gpio);
/* These three work in any context. */
int camdriver_gpio_direction_input(u32 gpio);
int camdriver_gpio_direction_output(u32 gpio, int level);
int camdriver_gpio_get(u32 gpio);
/* The interrupt number, or a negated error number. */
int camdriver_gpio_to_irq(u32 gpio);

enum { CAM_I2C_READ = 0x0001, CAM_I2C_NO_STOP = 0x0002 };

typedef struct CamI2cMessage {
    u16 address; /* 7 bits */
    u16 flags;
    u16 length;
    u8* data;
} CamI2cMessage;

typedef struct CamI2cAdapter CamI2cAdapter;

/* Thread context. A transfer answers the number of messages, or a negated error number. */
CamI2cAdapter* CamI2cOpen(u32 bus);
int CamI2cTransfer(CamI2cAdapter* adapter, CamI2cMessage* messages, u32 count);
void CamI2cClose(CamI2cAdapter* adapter);

VEMO_END_DECLS

#endif
