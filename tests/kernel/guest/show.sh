# "make run": the driver's life in a kernel, for a person to read. The kernel's log goes to the same console.

load_platform
list_nodes >/tmp/nodes

say "Loading vemo.ko"
load vemo

say "Loading a client, whose first calls bring up the components that start on demand"
load_client

say "Modules"
lsmod

say "Nodes"
new_nodes /tmp/nodes

say "Unloading vemo.ko"
unload vemo_client
unload vemo
unload_platform
