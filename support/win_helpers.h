#pragma once
// The small Windows helpers the whole program shares, in one include.
#include "support/file_dialogs.h"
#include "support/os_version.h"
#include "support/path_helpers.h"
#include "support/registry_key.h"
#include "support/text_helpers.h"
#include "support/window_helpers.h"
