#pragma once
// Registered messages that theme loading and style switches send, named once here.
#define THEMESTR_LOADINGALMOSTDONE "LV Theme Loading Almost Done"
#define THEMESTR_LOADINGDONE "LV Theme Loading Done"
#define THEMESTR_SKINCHANGING "This CMenuObject Skin Changing"
