/*
 * Builds the shared Hub on first use.
 */
#include "app/Hub.h"

namespace app {

namespace {
Hub *g_hub = nullptr;
}

Hub &Hub::instance()
{
    if (!g_hub) g_hub = new Hub();
    return *g_hub;
}

void Hub::destroy()
{
    // Deleting null does nothing.
    delete g_hub;
    g_hub = nullptr;
}

} // namespace app
