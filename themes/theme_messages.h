#pragma once
// Registered messages that theme loading and style switches send. "Almost done" and the skin
// change reach popup items too, so they are named with the bars' messages.
#include "bar/bar_messages.h"

#define THEMESTR_LOADINGDONE BARSTR_THEMELOADINGDONE
