// A control id's way to its operations. An operation's signature says which context and which structure it needs.
#pragma once

#include <vemo/algo_if.h>

#include <cstring>
#include <span>
#include <type_traits>

namespace vemo::control {

struct Request {
    u32 id;
    AeContext* ae;
    AwbContext* awb;
    AfContext* af;
    IqContext* iq;
    u32 size;
    void* data;

    template <class Context>
    Context* ContextOf() const {
        if constexpr (std::is_same_v<Context, AeContext>) {
            return ae;
        } else if constexpr (std::is_same_v<Context, AwbContext>) {
            return awb;
        } else if constexpr (std::is_same_v<Context, AfContext>) {
            return af;
        } else {
            return iq;
        }
    }
};

inline constexpr u32 kAnySize = 0;

// One direction of a control id. The router has compared the size by the time it calls `run`.
struct Handler {
    s32 (*run)(const Request& request) = nullptr;
    u32 size = kAnySize;
};

inline constexpr Handler kNotServed{};

struct Route {
    AlgoControlId id;
    Handler set;
    Handler get;
};

std::span<const Route> IqRoutes();
std::span<const Route> AeRoutes();
std::span<const Route> AwbRoutes();
std::span<const Route> AfRoutes();
std::span<const Route> CalibrationRoutes();

// What becomes of the caller's structure when the operation's context is missing.
enum class WithoutContext : bool { Keep, Clear };

namespace detail {

template <auto kOperation, WithoutContext kMissing, class Context, class Structure>
constexpr Handler Bind(s32 (*)(Context&, Structure&)) {
    const auto run = [](const Request& request) -> s32 {
        if (request.data == nullptr) {
            return ALGO_IF_NO_DATA;
        }
        Context* context = request.ContextOf<std::remove_const_t<Context>>();
        if (context == nullptr) {
            if (kMissing == WithoutContext::Clear) {
                std::memset(request.data, 0, sizeof(Structure));
            }
            return ALGO_IF_NO_CONTEXT;
        }
        return kOperation(*context, *static_cast<Structure*>(request.data));
    };
    return {run, sizeof(Structure)};
}

// An operation that takes a pointer has an answer of its own to a null one.
template <auto kOperation, WithoutContext, class Context, class Structure>
constexpr Handler Bind(s32 (*)(Context&, Structure*)) {
    const auto run = [](const Request& request) -> s32 {
        Context* context = request.ContextOf<std::remove_const_t<Context>>();
        return context != nullptr ? kOperation(*context, static_cast<Structure*>(request.data)) : ALGO_IF_NO_CONTEXT;
    };
    return {run, sizeof(Structure)};
}

// The AE, AWB and AF contexts open with their tables of operations.
template <auto kSlot, class Table, class Context, class Argument, class Structure>
s32 CallSlot(Context& context, Structure& structure) {
    const auto operation = reinterpret_cast<Table*>(&context)->*kSlot;
    if constexpr (std::is_pointer_v<Argument>) {
        return operation(&context, &structure);
    } else {
        return operation(&context, structure);
    }
}

template <auto kSlot, class Table, class Context, class Argument>
constexpr auto SlotCaller(s32 (*Table::*)(Context*, Argument)) {
    return CallSlot<kSlot, Table, Context, Argument, std::remove_pointer_t<Argument>>;
}

}  // namespace detail

// Runs `s32 operation(Context&, Structure&)` once both exist.
template <auto kOperation, WithoutContext kMissing = WithoutContext::Keep>
inline constexpr Handler Run = detail::Bind<kOperation, kMissing>(kOperation);

// Hands the structure as it is to a slot of the context's table of operations.
template <auto kSlot, WithoutContext kMissing = WithoutContext::Keep>
inline constexpr Handler Forward = Run<detail::SlotCaller<kSlot>(kSlot), kMissing>;

}  // namespace vemo::control
