// The audio block's messages. They have no switch.
#pragma once

#include "base/log.h"

#define AUDIO_ERROR(format, ...) CamOsPrintf("[AUDIO ERROR]" format __VA_OPT__(, ) __VA_ARGS__)

#define AUDIO_HAL_LOG(format, ...) \
    CamOsPrintf("[AUDIO HAL]Function - %s # %d - " format, __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)
#define AUDIO_HAL_ERROR(format, ...) AUDIO_HAL_LOG(format ", error !] \n" __VA_OPT__(, ) __VA_ARGS__)
