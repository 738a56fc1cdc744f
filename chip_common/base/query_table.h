// How the display, its three outputs and the scaler reach their register layers.
//
// An operation is a row of two functions: GetInfo checks the caller's record and keeps what it needs, and Set then
// programs the hardware. An engine's table is a constexpr array of rows, indexed by its query ids.
#pragma once

#include <span>
#include <type_traits>

#include "base/log.h"

namespace vemo {

enum class QueryResult : u32 {
    Accepted = 0,
    ConfigError = 1,
    NotSupported = 2,
    AcceptedUnkept = 3,  // by a row that keeps nothing
    Refused = 4,         // without a message
};

constexpr bool IsAccepted(QueryResult result) {
    return result == QueryResult::Accepted || result == QueryResult::AcceptedUnkept;
}

constexpr const char* FailureName(QueryResult result) {
    switch (result) {
    case QueryResult::ConfigError:
        return "RET_CFGERR";
    case QueryResult::NotSupported:
        return "RET_NOT_SUPPORT";
    default:
        return "UNKNOWN";
    }
}

template <typename Context>
struct QueryCallBackEntry {
    using GetInfoFunction = QueryResult (*)(Context& context, void* config);
    using SetFunction = void (*)(Context& context, void* config);

    GetInfoFunction getInfo = nullptr;
    SetFunction set = nullptr;
    u16 configSize = 0;
    const char* name = "UNKNOWN";

    // A row made of typed functions, each of which takes (Context&, Config&), (Context&) or nothing.
    // Config is void for a row without a record; a row without `onSet` has nothing to apply.
    template <typename Config, auto onGetInfo, auto onSet = nullptr>
    static constexpr QueryCallBackEntry Of(const char* rowName = "UNKNOWN") {
        QueryCallBackEntry row{Call<QueryResult, Config, onGetInfo>, Call<void, Config, onSet>, 0, rowName};
        if constexpr (!std::is_void_v<Config>) {
            row.configSize = sizeof(Config);
        }
        return row;
    }

private:
    template <typename Result, typename Config, auto function>
    static Result Call([[maybe_unused]] Context& context, [[maybe_unused]] void* config) {
        using Function = decltype(function);
        if constexpr (std::is_null_pointer_v<Function>) {
            return;
        } else if constexpr (std::is_invocable_v<Function>) {
            return static_cast<Result>(function());
        } else if constexpr (std::is_invocable_v<Function, Context&>) {
            return static_cast<Result>(function(context));
        } else {
            return static_cast<Result>(function(context, *static_cast<Config*>(config)));
        }
    }
};

// The GetInfo of a row that always answers the same.
template <QueryResult result>
constexpr QueryResult Answer() {
    return result;
}

// One query: what the caller asks, and what the table answers.
template <typename Context>
struct QueryCfg {
    template <typename Id>
    explicit QueryCfg(Id queryId) : id(static_cast<u32>(queryId)) {}
    template <typename Id, typename Config>
    QueryCfg(Id queryId, Config& record) : id(static_cast<u32>(queryId)), config(&record), configSize(sizeof record) {}

    u32 id;
    void* config = nullptr;
    u32 configSize = 0;
    QueryResult result = QueryResult::Accepted;
    typename QueryCallBackEntry<Context>::SetFunction set = nullptr;
};

// Why a row's GetInfo was not asked.
enum class QueryMiss { None, UnknownId, WrongSize, NoSetFunction };

template <typename Context>
class QueryTable {
public:
    using Entry = QueryCallBackEntry<Context>;

    constexpr explicit QueryTable(std::span<const Entry> rows) : _rows(rows) {}

    // An id outside the table has an empty row.
    constexpr Entry Row(u32 id) const { return id < _rows.size() ? _rows[id] : Entry{}; }

    // Fills in the query's result and Set function, silently: for an engine with messages of its own.
    QueryMiss Resolve(Context& context, QueryCfg<Context>& query) const {
        const Entry row = Row(query.id);
        query.set = nullptr;
        query.result = QueryResult::NotSupported;
        if (query.id >= _rows.size()) {
            return QueryMiss::UnknownId;
        }
        if (query.configSize != row.configSize) {
            query.result = QueryResult::ConfigError;
            return QueryMiss::WrongSize;
        }
        if (row.set == nullptr) {
            return QueryMiss::NoSetFunction;
        }
        query.set = row.set;
        query.result = row.getInfo(context, query.config);
        return QueryMiss::None;
    }

    // Resolve, with the common messages in the caller's name.
    void LookUp(Context& context, QueryCfg<Context>& query, const char* caller = __builtin_FUNCTION(),
                int line = __builtin_LINE()) const {
        const QueryMiss miss = Resolve(context, query);
        const Entry row = Row(query.id);
        if (miss == QueryMiss::WrongSize) {
            CamOsPrintf(VEMO_RED("%s %d, Query:%s, Size %u != %d\n"), caller, line, row.name, query.configSize,
                        row.configSize);
        } else if (miss != QueryMiss::None) {
            CamOsPrintf(VEMO_RED("%s %d, Query:%s, SetFunc Empty\n"), caller, line, row.name);
        }
    }

    // Runs the Set function of a query that was accepted, or says through `printer` why it was not. Answers whether it
    // was.
    bool Apply(Context& context, const QueryCfg<Context>& query, Printer printer = Printer::kPlain,
               const char* caller = __builtin_FUNCTION(), int line = __builtin_LINE()) const {
        if (IsAccepted(query.result)) {
            if (query.set != nullptr) {
                query.set(context, query.config);
            }
            return true;
        }
        if (query.result != QueryResult::Refused) {
            VEMO_PRINT(printer, VEMO_RED("%s %d, Query:%s, Ret:%s\n"), caller, line, Row(query.id).name,
                       FailureName(query.result));
        }
        return false;
    }

private:
    std::span<const Entry> _rows;
};

}  // namespace vemo
