// The register layer's interface: one query id for each operation.
#pragma once

#include "base/page_writer.h"
#include "base/query_table.h"
#include "disp/hal/objects.h"

namespace vemo::disp {

enum class QueryId : u32 {
    DeviceInit,
    DeviceDeInit,
    DeviceEnable,
    DeviceAttach,
    DeviceDetach,
    DeviceBackgroundColor,
    DeviceInterface,
    DeviceOutputTiming,
    DeviceVgaParam,
    DeviceColorTemp,
    DeviceCvbsParam,
    DeviceHdmiParam,
    DeviceLcdParam,
    DeviceGammaParam,
    DeviceTimeZone,
    DeviceDisplayInfo,
    DeviceTimeZoneConfig,
    LayerInit,
    LayerEnable,
    LayerBind,
    LayerUnBind,
    LayerAttr,
    LayerCompress,
    LayerPriority,
    LayerBufferFire,
    LayerCheckFire,
    PortInit,
    PortEnable,
    PortAttr,
    PortShow,
    PortHide,
    PortBegin,
    PortEnd,
    PortFlip,
    PortRotate,
    PortCrop,
    PortRingBuffer,
    PortImiAddress,
    ClockSet,
    ClockGet,
    PqSet,
    PqGet,
    DriveTuningSet,
    DriveTuningGet,
    DebugTextGet,
    RegAccess,
    RegFlip,
    RegWaitDone,
    DmaInit,
    DmaDeInit,
    DmaBind,
    DmaUnBind,
    DmaAttr,
    DmaBufferAttr,
    HwCount,
    ClockInit,
    CmdqHandOver,
    ConfigSet,
    ConfigGet,
    VgaParamGet,
    HdmiParamGet,
    LcdParamGet,
    Count,
};

using Query = QueryCfg<const Ctx>;

// The record of DebugTextGet.
struct DebugText {
    u32 kind;
    PageWriter* page;
};

// Opens the table, as often as asked; until then it has no rows.
bool HalDispIfInit();
bool HalDispIfDeInit();

// Runs the GetInfo of the query's row, whose answer is left in the query. Fails only on a null argument.
bool HalDispIfQuery(const Ctx* ctx, Query* query);

// Runs the Set of an accepted query, or says why it was not accepted, through the context's printer.
bool HalDispIfApply(const Ctx& ctx, const Query& query, const char* caller, int line);

// Releases what the register layer keeps between the lives of its objects.
void HalDispIfReleaseAtUnload();

}  // namespace vemo::disp
