# The kernel test. It names no component: whatever vemo.ko creates is found, read, and missed if it stays behind.

# A node may refuse to be read. Fails if the reader crashes or is still waiting after $2 seconds.
read_node() {
    local status=0
    timeout -s KILL "$2" dd if="$1" of=/dev/null bs=4096 count=64 2>/dev/null || status=$?
    [ $status -lt 128 ]
}

read_new_nodes() {
    local node count=0
    for node in $(new_nodes /tmp/nodes); do
        if [ -f "$node" ]; then
            read_node "$node" 60 || fail "reading $node hangs"
        elif [ -c "$node" ]; then
            # A device may wait for a frame that never comes here, as long as a signal ends the wait.
            read_node "$node" 3 || echo "$node waits for data"
        else
            continue
        fi
        count=$((count + 1))
    done
    echo "read $count nodes"
}

# A write far longer than any command must cost a node no more than a short one does. Each /proc file of the driver's
# is offered one write of 768 MiB, more than the machine has, that opens with 64 MiB of blanks. It may take the write
# whole, in part or not at all, but quickly, and without running out of memory.
write_blanks_to_new_proc_files() {
    local node status
    for node in $(new_nodes /tmp/nodes | grep '^/proc/'); do
        [ -f "$node" ] || continue
        status=0
        timeout -s KILL 60 write-once "$node" $((768 << 20)) || status=$?
        [ $status -lt 128 ] || fail "a write to $node hangs"
        [ $status -ne 1 ] || fail "a write to $node needs memory in proportion to its size"
        [ $status -eq 0 ] || fail "write-once cannot offer $node a write"
    done
}

# What user space can do to the nodes at will: any user reads them, and root writes what it likes. Each costs the log a
# few lines at most, shows no address to a user without rights, and a write of n bytes never answers 0. Every node is
# tried, and all that misbehave are named before the run fails. Each line has a rate limit of its own, ten in 5 s, so
# that of a reader's 50 reads, which may run into a second 5 s, no more than twice that print a line of one shape. The
# bad writes are judged by all the lines that they cost, whatever those say.
readonly most_reads_per_shape=20
readonly most_lines_per_writer=300
# The line that node-probe logs after each of its reads.
readonly end_of_read='node-probe: end of a read'

# Runs node-probe $1 on $2, and answers the lines that it cost the kernel log.
log_lines_of() {
    dmesg -c >/dev/null
    node-probe "$1" "$2" | tee -a /tmp/failures >&2 || true
    dmesg | grep -cv " $end_of_read\$" || true
}

# How many of node-probe's reads printed a line of the shape that most of them printed. A line's shape is its text with
# each word that holds a digit masked, so that a line that a read prints at will counts in every read, whatever number
# it carries: a count, a value read back. Blank lines and the counts of dropped lines are left out, and a message of
# several lines of one shape, a table say, counts once for each read.
reads_printing_one_shape() {
    dmesg | sed 's/^\[[ 0-9.]*\] //' | awk -v end_of_read="$end_of_read" '
        function end_read(shape) {
            for (shape in shown) {
                if (++reads[shape] > most) {
                    most = reads[shape]
                }
            }
            delete shown
        }
        $0 == end_of_read { end_read(); next }
        / callbacks suppressed$/ || /^[[:space:]]*$/ { next }
        { gsub(/[[:alnum:]_]*[0-9][[:alnum:]_]*/, "#"); shown[$0] = 1 }
        END { end_read(); print most + 0 }'
}

# A user's reads use up the limits of the lines that they print, and no other line's: while uid 1000 reads every node
# whose reads log, as fast as it can, each of root's refused writes to a node that it does not read reaches the log.
readonly root_writes_to=/proc/cmdq/dbglvl

flood_while_root_writes() {
    local number
    [ -s /tmp/logging_nodes ] || fail "no node logs when it is read"
    grep -qx $root_writes_to /tmp/logging_nodes && fail "reads of $root_writes_to log"
    dmesg -c >/dev/null
    node-probe flood $root_writes_to $(cat /tmp/logging_nodes) | tee -a /tmp/failures
    dmesg | grep -q ' callbacks suppressed$' || misbehaves "the reads by uid 1000 never met the rate limit"
    for number in 0 1 2 3 4 5 6 7 8 9; do
        dmesg | grep -q ": root$number is not in hex or decimal form" ||
            misbehaves "root's refused write root$number to $root_writes_to is missing from the log"
    done
    echo "uid 1000 read $(wc -l </tmp/logging_nodes) logging nodes for 3 s while root wrote ten refusals"
}

# Says what a node did wrong, and keeps it for the end of the run.
misbehaves() {
    echo "$*" | tee -a /tmp/failures
}

use_nodes_at_will() {
    local node lines reads console_level devkmsg start
    start=$(date +%s)
    : >/tmp/failures
    # The log keeps every line, but the emulated serial console would take minutes to print a flood of them.
    console_level=$(cut -f1 /proc/sys/kernel/printk)
    dmesg -n 1
    # node-probe marks the end of each read in the log, more often than the kernel lets a writer of /dev/kmsg by default.
    devkmsg=$(cat /proc/sys/kernel/printk_devkmsg)
    echo on >/proc/sys/kernel/printk_devkmsg
    log_lines_of read /proc/version >/dev/null
    [ "$(dmesg | grep -c " $end_of_read\$")" -eq 50 ] || fail "node-probe cannot mark the end of its reads in the log"
    # The boot's slub_debug turns off the hashing of "%p", so that with kptr_restrict at 0 anyone would see kernel
    # pointers. At 1 a reader without CAP_SYSLOG may not.
    echo 1 >/proc/sys/kernel/kptr_restrict
    : >/tmp/logging_nodes
    for node in $(new_nodes /tmp/nodes); do
        [ -f "$node" ] || [ -c "$node" ] || continue
        lines=$(log_lines_of read "$node")
        reads=$(reads_printing_one_shape)
        [ "$reads" -le $most_reads_per_shape ] ||
            misbehaves "$reads of 50 reads of $node by uid 1000 print a line of one shape"
        [ "$lines" -eq 0 ] || echo "$node" >>/tmp/logging_nodes
    done
    flood_while_root_writes
    for node in $(new_nodes /tmp/nodes); do
        [ -f "$node" ] || [ -c "$node" ] || continue
        node-probe nul "$node" | tee -a /tmp/failures || true
        lines=$(log_lines_of bad "$node")
        [ "$lines" -le $most_lines_per_writer ] ||
            misbehaves "bad writes to $node (up to 10000, for 2 s at most) print $lines lines"
    done
    dmesg -c >/dev/null
    dmesg -n "$console_level"
    echo "$devkmsg" >/proc/sys/kernel/printk_devkmsg
    echo "used the nodes at will in $(($(date +%s) - start)) s"
    [ ! -s /tmp/failures ] || fail "$(wc -l </tmp/failures) uses of the nodes misbehave, as above"
}

# A /proc file shows what its opener may see, whoever reads the descriptor: one that uid 1000 opened shows root no
# address, and one that root opened shows uid 1000 the addresses that root sees. /proc/iomem, which judges so, shows
# that the probe can tell; at least one of the driver's files must show addresses for the run to show anything.
hand_descriptors_over() {
    local node shown console_level
    console_level=$(cut -f1 /proc/sys/kernel/printk)
    dmesg -n 1
    echo 1 >/proc/sys/kernel/kptr_restrict
    node-probe handed /proc/iomem | grep -q 'the addresses of a file that root opened' ||
        fail "node-probe cannot tell who may see the addresses of /proc/iomem"
    : >/tmp/failures
    : >/tmp/handed
    for node in $(new_nodes /tmp/nodes | grep '^/proc/'); do
        [ -f "$node" ] || continue
        node-probe handed "$node" >>/tmp/handed || misbehaves "$node is judged by who reads it, not by who opened it"
    done
    dmesg -c >/dev/null
    dmesg -n "$console_level"
    shown=$(grep -c 'the addresses of a file that root opened' /tmp/handed || true)
    cat /tmp/handed
    echo "$shown /proc files show uid 1000 the addresses of a file that root opened"
    [ "$shown" -gt 0 ] || fail "no /proc file shows an address, so handing them over shows nothing"
    [ ! -s /tmp/failures ] || fail "$(wc -l </tmp/failures) /proc files judge the wrong process, as above"
}

expect_nothing_left() {
    list_nodes | diff -U0 /tmp/nodes - || fail "$1 left nodes behind"
    list_resources | diff -U0 /tmp/resources - || fail "$1 left resources behind"
}

load_platform
list_nodes >/tmp/nodes
list_resources >/tmp/resources

say "The platform contract"
load vemo_contract
unload vemo_contract
expect_nothing_left vemo_contract

for round in first second; do
    say "Loading vemo.ko for the $round time"
    load vemo
    load_client
    read_new_nodes
    write_blanks_to_new_proc_files
    [ $round = second ] || use_nodes_at_will
    [ $round = second ] || hand_descriptors_over
    unload vemo_client
    unload vemo
    expect_nothing_left vemo.ko
done

unload_platform

say "Checking the heap and the log"
for cache in /sys/kernel/slab/kmalloc-*; do
    echo 1 >"$cache/validate"
done
if dmesg | grep -E 'BUG[: ]|WARNING: CPU|Oops|Unable to handle|Call trace|Backtrace:'; then
    fail "the kernel complained"
fi
