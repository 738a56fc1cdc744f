# What show.sh and check.sh share.

say() {
    echo
    echo "== $*"
}

fail() {
    echo "FAILED: $*"
    exit 1
}

load() {
    local module=$1
    shift
    insmod "/modules/$module.ko" "$@" || fail "$module does not load"
}

unload() {
    rmmod "$1" || fail "$1 does not unload"
}

# The address is that of the plain memory that machine.dts reserves for the registers.
load_platform() {
    load vemo_platform register_base=0x5f000000
    load vemo_board
}

unload_platform() {
    unload vemo_board
    unload vemo_platform
}

# Every path that a driver can create, one a line.
list_nodes() {
    {
        find /dev /sys/class /sys/devices/platform /sys/devices/virtual /sys/bus/platform/drivers
        find /sys /sys/kernel /sys/module -maxdepth 1
        find /sys/module/vemo/parameters 2>/dev/null || true
        find /proc -maxdepth 1 -mindepth 1 ! -name '[0-9]*' ! -name sys ! -name irq -exec find {} +
    } | sort -u
}

# Loads the client, and says how much of the contiguous memory that DMA buffers come from its first calls took. The
# figure is not exact enough for a check: freed pages of that memory are counted free only when the CPUs' caches of
# free pages give them back, and movable pages may borrow it. What is never given back, vemo_platform's unload finds.
load_client() {
    local before
    before=$(contiguous_memory_free)
    load vemo_client
    echo "The components hold $((before - $(contiguous_memory_free))) kB of contiguous memory"
}

contiguous_memory_free() {
    sed -n 's/^CmaFree: *\([0-9]*\) kB$/\1/p' /proc/meminfo
}

# What a driver can hold that has no path: device numbers, interrupt handlers and threads.
list_resources() {
    {
        sed 's/^/device number /' /proc/devices /proc/misc
        find /proc/irq -mindepth 2 -type d
        # Kernel threads are the children of process 2; workers come and go by themselves.
        cat /proc/[0-9]*/stat 2>/dev/null | sed -n '/(kworker/d; s/^[0-9]* (\(.*\)) . 2 .*/thread \1/p'
    } | sort
}

# The nodes that have appeared since list_nodes was saved in $1, less the driver core's own files.
new_nodes() {
    list_nodes | awk 'NR == FNR { old[$0]; next } !($0 in old)' "$1" - |
        grep -vE '/(power|power/.*|subsystem|uevent|bind|unbind|module|dev|device|driver|driver_override|modalias)$' ||
        true
}
