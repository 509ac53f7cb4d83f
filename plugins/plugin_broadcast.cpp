/*
 * Accepts broadcasts meant for plug-in items and ignores them.
 */
#include "plugins/plugin_broadcast.h"

void BroadcastToPlugins(CVarnelMenuObject*, int, LPARAM, LPARAM) {}
