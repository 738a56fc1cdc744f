/* The "velq,test-pll" and "velq,test-clock" nodes, as sim/board/board.dtsi describes them. */
#include <linux/clk-provider.h>
#include <linux/of.h>
#include <linux/slab.h>

#include "board.h"

enum { kMaxParents = 16 };

typedef struct Clock {
    struct list_head link;
    struct device_node* node;
    struct clk_hw hw;
    u32 rate;  /* of a PLL */
    u8 parent; /* of a multiplexer */
} Clock;

static LIST_HEAD(clocks);

static Clock* ClockOf(struct clk_hw* hw) {
    return container_of(hw, Clock, hw);
}

/* The parent's rate plays no part: a PLL runs at the rate that its node or the last PllSetRate
   stored. */
static unsigned long PllRate(struct clk_hw* hw, unsigned long parentRate) {
    return ClockOf(hw)->rate;
}

/* Leaves request->rate as it came, so the framework takes the wanted rate as reachable. */
static int PllAcceptRate(struct clk_hw* hw, struct clk_rate_request* request) {
    return 0;
}

static int PllSetRate(struct clk_hw* hw, unsigned long rate, unsigned long parentRate) {
    ClockOf(hw)->rate = rate;
    return 0;
}

static const struct clk_ops kPll = {.recalc_rate = PllRate, .determine_rate = PllAcceptRate, .set_rate = PllSetRate};

static u8 MuxParent(struct clk_hw* hw) {
    return ClockOf(hw)->parent;
}

static int MuxSetParent(struct clk_hw* hw, u8 parent) {
    ClockOf(hw)->parent = parent;
    return 0;
}

/* The fastest parent that does not exceed the wanted rate is best, or else the slowest. */
static bool IsBetter(unsigned long rate, unsigned long best, unsigned long wanted) {
    /* With 100 wanted and parents of 50, 200 and 80, 50 is taken first, 200 loses because it
       exceeds 100, and 80 wins. With 300 and 200 only, 300 is too fast, so the slower 200 wins. */
    return best > wanted ? rate < best : rate > best && rate <= wanted;
}

static int MuxChooseParent(struct clk_hw* hw, struct clk_rate_request* request) {
    struct clk_hw* best = NULL;
    for (unsigned int i = 0; i < clk_hw_get_num_parents(hw); i++) {
        struct clk_hw* parent = clk_hw_get_parent_by_index(hw, i);
        if (!best || IsBetter(clk_hw_get_rate(parent), clk_hw_get_rate(best), request->rate)) {
            best = parent;
        }
    }
    /* The answer is the parent's present rate, undivided, or 0 without parents. */
    request->best_parent_hw = best;
    request->best_parent_rate = best ? clk_hw_get_rate(best) : 0;
    request->rate = request->best_parent_rate;
    return 0;
}

static const struct clk_ops kMux = {
    .get_parent = MuxParent,
    .set_parent = MuxSetParent,
    .determine_rate = MuxChooseParent,
};

static int AddClock(struct device_node* node, const struct clk_ops* operations) {
    const char* parents[kMaxParents];
    const struct clk_init_data description = {
        .name = node->name,
        .ops = operations,
        .parent_names = parents,
        .num_parents = of_clk_parent_fill(node, parents, kMaxParents),
    };
    Clock* clock = kzalloc(sizeof(*clock), GFP_KERNEL);
    if (!clock) {
        return -ENOMEM;
    }
    clock->node = node;
    /* The description and the parents array may live on the stack because clk_hw_register copies
       them. */
    clock->hw.init = &description;
    of_property_read_u32(node, "clock-frequency", &clock->rate);

    const int error = clk_hw_register(NULL, &clock->hw);
    if (error) {
        kfree(clock);
        return error;
    }
    /* Added at the head, so that RemoveClocks meets the newest clock first. From here on the list
       owns the clock, even if adding the provider fails below. */
    list_add(&clock->link, &clocks);
    return of_clk_add_hw_provider(node, of_clk_hw_simple_get, &clock->hw);
}

static int AddCompatibleClocks(const char* compatible, const struct clk_ops* operations) {
    struct device_node* node;
    for_each_compatible_node(node, NULL, compatible) {
        const int error = AddClock(node, operations);
        if (error) {
            /* The loop holds a reference to the current node and drops it when it moves on, so
               leaving early must drop it here. */
            of_node_put(node);
            return error;
        }
    }
    return 0;
}

int AddClocks(void) {
    /* PLLs go first, so that the reversed list removes the multiplexers before them. */
    return AddCompatibleClocks("velq,test-pll", &kPll) ?: AddCompatibleClocks("velq,test-clock", &kMux);
}

void RemoveClocks(void) {
    Clock* clock;
    Clock* next;
    /* The _safe form looks up next before the body frees clock. An empty list ends the loop at
       once. */
    list_for_each_entry_safe(clock, next, &clocks, link) {
        WARN(clk_hw_is_prepared(&clock->hw), "clock %s was left on\n", clk_hw_get_name(&clock->hw));
        of_clk_del_provider(clock->node);
        clk_hw_unregister(&clock->hw);
        list_del(&clock->link);
        kfree(clock);
    }
}
