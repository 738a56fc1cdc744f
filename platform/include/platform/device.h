/* The device tree, platform drivers and clocks. Thread context, unless said otherwise. */
#ifndef PLATFORM_DEVICE_H
#define PLATFORM_DEVICE_H

#include <platform/result.h>

VEMO_BEGIN_DECLS

/* Nodes and platform devices live as long as the system and are not released. */
typedef struct CamDeviceNode CamDeviceNode;
typedef struct CamPlatformDevice CamPlatformDevice;

typedef struct CamResource {
    u32 start; /* physical */
    u32 size;
} CamResource;

/* A NULL node has no properties, interrupts, resources or clocks. */
CamDeviceNode* CamOfFindCompatibleNode(const char* compatible);
CamPlatformDevice* CamOfFindDeviceByNode(CamDeviceNode* node);
bool CamOfDeviceIsAvailable(const CamDeviceNode* node);
/* These answer 0, or a negated error number and leave the output alone. */
int CamOfPropertyReadU32Array(const CamDeviceNode* node, const char* name, u32* values, size_t count);
int CamOfPropertyReadString(const CamDeviceNode* node, const char* name, const char** text);
int CamOfAddressToResource(CamDeviceNode* node, u32 index, CamResource* resource);
/* Interrupt numbers for CamOsIrqRequest; 0 when the node has no such interrupt. */
u32 CamIrqOfParseAndMap(CamDeviceNode* node, u32 index);
u32 CamOfIrqGetByName(CamDeviceNode* node, const char* name);

typedef struct CamPlatformDriver {
    const char* name;
    const char* const* compatibles; /* ends with NULL */
    int (*probe)(CamPlatformDevice* device);
    int (*remove)(CamPlatformDevice* device);
    int (*suspend)(CamPlatformDevice* device); /* may be NULL */
    int (*resume)(CamPlatformDevice* device);  /* may be NULL */
} CamPlatformDriver;

/* Probes every matching, available node before it returns; a failed probe does not fail the registration. */
int CamPlatformDriverRegister(const CamPlatformDriver* driver);
/* Removes every device whose probe answered 0. */
void CamPlatformDriverUnregister(const CamPlatformDriver* driver);
CamDeviceNode* CamPlatformDeviceNode(const CamPlatformDevice* device);
/* Contains the node's name. */
const char* CamPlatformDeviceName(const CamPlatformDevice* device);

typedef struct CamClk CamClk;

/* The number of entries in the node's "clocks", and the name of one (NULL when there is none). */
u32 CamOfClkGetParentCount(CamDeviceNode* node);
const char* CamOfClkGetParentName(CamDeviceNode* node, u32 index);
CamClk* CamOfClkGet(CamDeviceNode* node, u32 index);
/* By its entry in the node's "clock-names". */
CamClk* CamOfClkGetByName(CamDeviceNode* node, const char* name);
/* Putting a clock does not switch it off. */
void CamClkPut(CamClk* clock);
/* Both pairs count. Enable and disable work in any context, on a prepared clock. */
int CamClkPrepare(CamClk* clock);
void CamClkUnprepare(CamClk* clock);
int CamClkEnable(CamClk* clock);
void CamClkDisable(CamClk* clock);
/* In Hz. A multiplexer takes its fastest parent that does not exceed the rate, or else its slowest. */
u32 CamClkGetRate(CamClk* clock);
u32 CamClkRoundRate(CamClk* clock, u32 rate);
int CamClkSetRate(CamClk* clock, u32 rate);
/* A parent is borrowed and never put; NULL past the last one. */
CamClk* CamClkGetParentByIndex(CamClk* clock, u32 index);
int CamClkSetParent(CamClk* clock, CamClk* parent);

VEMO_END_DECLS

#endif
