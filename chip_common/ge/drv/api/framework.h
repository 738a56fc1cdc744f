// Stands in for the driver framework that the interface was written for. It hands out exactly one instance, and the
// exported functions call their handlers directly, so registering with it has no effect.
#pragma once

#include "ge/drv/api/commands.h"

namespace vemo::ge {

constexpr u32 kModuleId = 0;
constexpr u32 kFrameworkOk = 0;

// Every open starts the one instance afresh.
u32 ZemoraOpen(u32 moduleId, Instance*& instance, u32 version);

inline InstancePrivate& ZemoraInstanceGetPrivate(Instance& instance) {
    return *instance.privateBlock;
}

constexpr auto kIgnored = [](const auto&...) { return kFrameworkOk; };
constexpr auto ZemoraInstanceCreate = kIgnored;
constexpr auto ZemoraInstanceDelete = kIgnored;
constexpr auto ZemoraInstanceGetModule = kIgnored;
constexpr auto ZemoraResourceCreate = kIgnored;
constexpr auto ZemoraResourceRegister = kIgnored;
constexpr auto ZemoraModuleCreate = kIgnored;
constexpr auto ZemoraModuleRegister = kIgnored;
constexpr auto ZemoraModuleSetupFunctionPtr = kIgnored;
constexpr auto ZemoraModuleSetupSTRFunctionPtr = kIgnored;
constexpr auto ZemoraModuleSetSTRPrivate = kIgnored;
constexpr auto ZemoraModuleAddResourceStart = kIgnored;
constexpr auto ZemoraModuleAddResourceEnd = kIgnored;

// What the framework would call.
void GFXRegisterToZemora();
u32 GFXOpen(Instance** instance);
u32 GFXClose(Instance* instance);
s32 GFXIoctl(Instance* instance, u32 code, const Command& command);
u32 GFXStr(u32 powerState);

}  // namespace vemo::ge
