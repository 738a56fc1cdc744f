/* A sysfs link in the directory of a platform device. That directory outlives its driver, so the link has an owner. */
#ifndef PLATFORM_LINK_H
#define PLATFORM_LINK_H

#include <platform/device.h>
#include <platform/nodes.h>

VEMO_BEGIN_DECLS

typedef struct CamLink CamLink;

/* Thread context. NULL when the link cannot be made. `name` must outlive it. */
CamLink* CamPlatformDeviceLink(CamPlatformDevice* device, CamDevice* target, const char* name);
void CamLinkRemove(CamLink* link);

VEMO_END_DECLS

#endif
