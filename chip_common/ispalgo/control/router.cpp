// Finds a request's route, and tests its size.
#include <platform/os.h>

#include "ispalgo/control/route.h"
#include "ispalgo/iq/debug_log.h"

namespace vemo::control {
namespace {

// Holds all that differs between a set and a get, so that Serve can handle both. The member
// pointer picks the column of the route.
struct Direction {
    const char* entryPoint;
    bool set;
    Handler Route::*handler;
};

void Trace(const Direction& direction, const Request& request) {
    // The trace level lives in the IQ context, so requests of the other algorithms are traced only
    // if the caller passes that context too.
    const u16 level = request.iq != nullptr ? request.iq->debug.level : 0;
    if (level != iq::kTraceRequests && level != iq::kTraceRequestData) {
        return;
    }
    CamOsPrintf("[%s] nCtlID = %d \n", direction.entryPoint, request.id);
    if (level == iq::kTraceRequestData) {
        CamOsPrintf("[%s] nSize = %d \n", direction.entryPoint, request.size);
        CamOsPrintf("[%s] (KX_U8*)pData[] = ", direction.entryPoint);
        // A null data pointer gives an empty span, and the line ends after its prefix.
        for (const u8 byte : std::span(static_cast<const u8*>(request.data), request.data ? request.size : 0)) {
            CamOsPrintf("%x, ", byte);
        }
    }
}

// A linear search, table by table; the first match wins, and null means that no table has the id.
const Route* Find(u32 id) {
    for (const auto routesOf : {IqRoutes, AeRoutes, AwbRoutes, AfRoutes, CalibrationRoutes}) {
        for (const Route& route : routesOf()) {
            if (route.id == id) {
                return &route;
            }
        }
    }
    return nullptr;
}

// This chip lacks what these ids tune. Stored tuning sets hold them all the same, and must still load.
bool IsIgnored(u32 id) {
    return id == ALGO_ID_IQ_FPN || id == ALGO_ID_IQ_EnSysMcnrMemory || id == ALGO_ID_IQ_NR3D_P1 ||
           id == ALGO_ID_IQ_WDRCurveAdv;
}

void ReportIgnored(const Direction& direction, u32 id) {
    if (direction.set) {
        CamOsPrintf("[ERROR - ISP API SET] Not support - Ctrl ID = %d \n", id);
    } else {
        CamOsPrintf("[ERROR - ISP API GET] Not support - Ctrl ID = %d \n", id);
    }
}

// Differs from the text for ignored ids only in having no space before the line break.
void ReportUnknown(const Direction& direction, u32 id) {
    if (direction.set) {
        CamOsPrintf("[ERROR - ISP API SET] Not support - Ctrl ID = %d\n", id);
    } else {
        CamOsPrintf("[ERROR - ISP API GET] Not support - Ctrl ID = %d\n", id);
    }
}

void ReportMismatch(const Direction& direction, u32 id) {
    if (direction.set) {
        CamOsPrintf("[ERROR - ISP API SET] Structure mismatch - Ctrl ID = %d \n", id);
    } else {
        CamOsPrintf("[ERROR - ISP API GET] Structure mismatch - Ctrl ID = %d \n", id);
    }
}

// Ignored ids are answered before the search. They return ALGO_IF_OK without a size test, and a
// get leaves the caller's data unwritten.
s32 Serve(const Direction& direction, const Request& request) {
    Trace(direction, request);
    if (IsIgnored(request.id)) {
        ReportIgnored(direction, request.id);
        return ALGO_IF_OK;
    }
    const Route* route = Find(request.id);
    // An unknown id and a known id without this direction both end up with an empty handler, so
    // one test covers the two.
    const Handler& handler = route != nullptr ? route->*direction.handler : kNotServed;
    if (handler.run == nullptr) {
        ReportUnknown(direction, request.id);
        return ALGO_IF_BAD_ID;
    }
    // For the linearity table, which names 1536, a request of 1535 bytes stops here.
    if (handler.size != kAnySize && handler.size != request.size) {
        ReportMismatch(direction, request.id);
        return ALGO_IF_BAD_SIZE;
    }
    return handler.run(request);
}

}  // namespace
}  // namespace vemo::control

using vemo::control::Route;

s32 DrvAlgo_IF_ApiSet(u32 id, AeContext* ae, AwbContext* awb, AfContext* af, IqContext* iq, u32 size, void* data) {
    // __func__ has to be taken here: inside Serve it would give Serve's name to the log lines of
    // both directions.
    return vemo::control::Serve({__func__, true, &Route::set}, {id, ae, awb, af, iq, size, data});
}

s32 DrvAlgo_IF_ApiGet(u32 id, AeContext* ae, AwbContext* awb, AfContext* af, IqContext* iq, u32 size, void* data) {
    return vemo::control::Serve({__func__, false, &Route::get}, {id, ae, awb, af, iq, size, data});
}
