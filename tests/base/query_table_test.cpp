/*
 * Drives one table entry through lookup and apply on a fake engine, once per printer. Each case
 * picks the query's id, its size and the answer its check gives, and then the return value, the
 * programming step and the log must agree. A new board and engine for each case keep one case's
 * log and flag out of the next.
 */
#include "base/query_table.h"

#include <gmock/gmock.h>

#include "tests/support/board.h"

namespace vemo::test {
namespace {

struct Engine {
    bool programmed = false;
};

// The wanted answer travels as the query's own payload, so a case chooses the outcome without any
// state in the engine.
QueryResult Echo(Engine&, const QueryResult& wanted) {
    return wanted;
}

void Program(Engine& engine) {
    engine.programmed = true;
}

using Row = QueryCallBackEntry<Engine>;
constexpr Row kRows[] = {Row::Of<QueryResult, Echo, Program>("ECHO"), Row{}};
constexpr QueryTable<Engine> kTable(kRows);

TEST(QueryTable, ProgramsOnlyWhatWasAccepted) {
    const struct {
        u32 id;
        u32 size;
        QueryResult answer;
        bool succeeds;
        const char* message;
    } cases[] = {
        {0, 4, QueryResult::Accepted, true, ""},
        {0, 4, QueryResult::AcceptedUnkept, true, ""},
        {0, 4, QueryResult::Refused, false, ""},
        {0, 4, QueryResult::NotSupported, false, "Query:ECHO, Ret:RET_NOT_SUPPORT"},
        {0, 2, QueryResult::Accepted, false, "Query:ECHO, Size 2 != 4"},
        {1, 0, QueryResult::Accepted, false, "Query:UNKNOWN, SetFunc Empty"},
        {2, 0, QueryResult::Accepted, false, "Query:UNKNOWN, Ret:RET_NOT_SUPPORT"},
    };
    // A node's query says why through the rate limit, and is as quiet as any other when it is refused.
    for (const Printer printer : {Printer::kPlain, Printer::kLimited}) {
        for (auto each : cases) {
            Board board;
            Engine engine;
            QueryCfg<Engine> query(each.id, each.answer);
            query.configSize = each.size;
            kTable.LookUp(engine, query);

            EXPECT_EQ(kTable.Apply(engine, query, printer), each.succeeds) << each.message;
            EXPECT_EQ(engine.programmed, each.succeeds);
            EXPECT_THAT(board.Log(), testing::HasSubstr(each.message));
            // An empty substring matches any log, so the silent cases rest on this check.
            EXPECT_EQ(board.Log().empty(), *each.message == '\0') << board.Log();
        }
    }
}

}  // namespace
}  // namespace vemo::test
