// The requests to auto-focus, which takes the user's structures as they are.
#include <vemo/af.h>

#include "ispalgo/control/route.h"

namespace vemo::control {
namespace {

// Builds a whole row from a pair of slots. The setter comes first, and both directions get the
// same WithoutContext choice.
template <auto kSet, auto kGet>
constexpr Route Slots(AlgoControlId id) {
    return {id, Forward<kSet, WithoutContext::Clear>, Forward<kGet, WithoutContext::Clear>};
}

using Af = AfFuncPtr;

// No row uses kNotServed, so each of these requests can be both set and read. Nothing is converted
// on the way, unlike in the auto-exposure requests; a new row therefore fits only if both slots
// take the caller's structure directly.
constexpr Route kRoutes[] = {
    Slots<&Af::SetHWRoiMode, &Af::GetHWRoiMode>(ALGO_ID_AF_HWRoiMode),
    Slots<&Af::SetHWWin, &Af::GetHWWin>(ALGO_ID_AF_HWWin),
    Slots<&Af::SetHWFilterAttr, &Af::GetHWFilterAttr>(ALGO_ID_AF_HWFilterAttr),
    Slots<&Af::SetHWFilterSq, &Af::GetHWFilterSq>(ALGO_ID_AF_HWFilterSq),
    Slots<&Af::SetHWYParam, &Af::GetHWYParam>(ALGO_ID_AF_HWYParam),
    Slots<&Af::SetHWSource, &Af::GetHWSource>(ALGO_ID_AF_HWSource),
    Slots<&Af::SetHWPreFilter, &Af::GetHWPreFilter>(ALGO_ID_AF_HWPreFilter),
    Slots<&Af::SetHWYMap, &Af::GetHWYMap>(ALGO_ID_AF_HWYMap),
    Slots<&Af::SetHWLdg, &Af::GetHWLdg>(ALGO_ID_AF_HWLdg),
    Slots<&Af::SetAttr, &Af::GetAttr>(ALGO_ID_AF_Attr),
    Slots<&Af::SetMotor, &Af::GetMotor>(ALGO_ID_AF_Motor),
    Slots<&Af::SetAccWeight, &Af::GetAccWeight>(ALGO_ID_AF_AccWeight),
    Slots<&Af::SetOneShot, &Af::GetOneShot>(ALGO_ID_AF_OneShot),
    Slots<&Af::SetSceneChange, &Af::GetSceneChange>(ALGO_ID_AF_SceneChange),
    Slots<&Af::SetSearchStart, &Af::GetSearchStart>(ALGO_ID_AF_SearchStart),
    Slots<&Af::SetSearch, &Af::GetSearch>(ALGO_ID_AF_Search),
};

}  // namespace

// Refers to the static table, so the caller has nothing to free.
std::span<const Route> AfRoutes() {
    return kRoutes;
}

}  // namespace vemo::control
