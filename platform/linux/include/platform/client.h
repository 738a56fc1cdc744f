/* How the companion module learns whose code it is calling. Kernel C only. */
#ifndef PLATFORM_CLIENT_H
#define PLATFORM_CLIENT_H

struct module;

/* Names the module that the device files and platform drivers created from now on belong to. */
void CamSetClientModule(struct module* client);

#endif
