// The prefixes of the driver's and the command layer's messages.
#pragma once

#include "base/log.h"

#define GE_DRV_PRINT(format, ...) CamOsPrintf("[Zemora][GE DRV]: " format __VA_OPT__(, ) __VA_ARGS__)
#define GE_API_PRINT(format, ...) CamOsPrintf("[Zemora][GE API]: " format __VA_OPT__(, ) __VA_ARGS__)
