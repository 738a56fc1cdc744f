// The VemoHdmitx functions, which check their pointers and leave the rest to the interface layer.
#include "base/caller.h"
#include "hdmitx/drv/interface.h"

using namespace vemo;
using namespace vemo::hdmitx;

namespace {

// A default argument is evaluated where the call stands, which lets the log name the exported
// function instead of this helper.
VemoHdmitxResult NullArgument(Caller caller = {}) {
    VEMO_ERROR_AS(caller, "%s %d, Param NULL\n");
    return VEMO_HDMITX_BAD_ARGUMENT;
}

}  // namespace

// What is tested is the place for the new handle, not a handle; the interface layer fills it
// through the reference.
VemoHdmitxResult VemoHdmitxCreateInstance(VemoHdmitxHandle* handle, u32 id) {
    return handle ? DrvHdmitxIfCreateInstance(*handle, id) : NullArgument();
}

VemoHdmitxResult VemoHdmitxGetInstance(VemoHdmitxHandle* handle, u32 id) {
    return handle ? DrvHdmitxIfGetInstance(*handle, id) : NullArgument();
}

// From here on the handle itself is followed, as a reference to its table entry. Only null is
// caught: a handle that was already destroyed goes through to the interface layer, and can be
// followed because the table stays until the module goes.
VemoHdmitxResult VemoHdmitxDestroyInstance(VemoHdmitxHandle handle) {
    return handle ? DrvHdmitxIfDestoryInstance(*handle) : NullArgument();
}

VemoHdmitxResult VemoHdmitxSetAttrBegin(VemoHdmitxHandle handle) {
    return handle ? DrvHdmitxIfSetAttrBegin(*handle) : NullArgument();
}

VemoHdmitxResult VemoHdmitxSetAttr(VemoHdmitxHandle handle, const VemoHdmitxAttrConfig* attributes) {
    // Both pointers are tested before either is followed, and one message serves for both.
    return handle && attributes ? DrvHdmitxIfSetAttr(*handle, *attributes) : NullArgument();
}

VemoHdmitxResult VemoHdmitxSetAttrEnd(VemoHdmitxHandle handle) {
    return handle ? DrvHdmitxIfSetAttrEnd(*handle) : NullArgument();
}

VemoHdmitxResult VemoHdmitxSetMute(VemoHdmitxHandle handle, const VemoHdmitxMuteConfig* mute) {
    return handle && mute ? DrvHdmitxIfSetMute(*handle, *mute) : NullArgument();
}

VemoHdmitxResult VemoHdmitxSetSignal(VemoHdmitxHandle handle, const u8* on) {
    // The switch comes by pointer, so a missing value is an error while a 0 is passed on as a
    // value.
    return handle && on ? DrvHdmitxIfSetSignal(*handle, *on) : NullArgument();
}

VemoHdmitxResult VemoHdmitxGetSinkInfo(VemoHdmitxHandle handle, VemoHdmitxSinkInfoConfig* info) {
    return handle && info ? DrvHdmitxIfGetSinkInfo(*handle, *info) : NullArgument();
}

VemoHdmitxResult VemoHdmitxSetInfoFrame(VemoHdmitxHandle handle, const VemoHdmitxInfoFrameConfig* frame) {
    return handle && frame ? DrvHdmitxIfSetInfoFrame(*handle, *frame) : NullArgument();
}

VemoHdmitxResult VemoHdmitxSetAnalogDrvCur(VemoHdmitxHandle handle, const HdmitxDriveCurrent* drive) {
    return handle && drive ? DrvHdmitxIfSetAnalogDrvCur(*handle, *drive) : NullArgument();
}

VemoHdmitxResult VemoHdmitxSetDebugLevel(VemoHdmitxHandle handle, u32 level) {
    // The one function here that passes its handle on untested, as a pointer, so the interface
    // layer has to expect null.
    return DrvHdmitxIfSetDebugLevel(handle, level);
}

VemoHdmitxResult VemoHdmitxSetHpdConfig(VemoHdmitxHandle handle, const u8* gpio) {
    return handle && gpio ? DrvHdmitxIfSetHpdConfig(*handle, *gpio) : NullArgument();
}
