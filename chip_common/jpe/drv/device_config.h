#pragma once

#include <vemo/jpe.h>

// The counterpart of VEMO_JPE_GetDevConfig. It is not exported, for the engine has nothing to set.
extern "C" u32 VEMO_JPE_SetDevConfig(JpeDevice* device, VencParamType command, void* block);
