#pragma once
// The shared table of loaded skins: one record per skin file in 20 fixed slots, handed out as
// counted references. A record never moves, so a skin read again in place is seen at once by
// every holder. User-interface thread only.
#include <windows.h>

#include "skin/skin_data.h"

constexpr int SKIN_CACHE_SLOTS = 20;

// Keeps the module instance used to load skin images (when not null) and clears every slot.
// Returns 1. The main window calls it when it is created.
int InitSkinCache(HINSTANCE instance);
// Frees every slot whatever its count and clears the table. Returns 1. The main window calls it
// when it is destroyed.
int FreeAllSkins();

// The skin of the file at path with one new reference, or null (empty path, or all slots taken).
// A file that does not exist still gives a record of defaults. A cached record whose file changed
// on disk is read again in place. With force, the file is read again in place and no reference
// is added.
SKINDATA* LoadSkin(const char* path, int force);
// The same load; LoadSkin is its usual name.
SKINDATA* LoadSkinFromFile(const char* path, int force);
// Gives back one reference; the last one frees the record. 0 for a null or unknown skin, else 1.
int ReleaseSkin(SKINDATA* skin);
// The cached record whose Path equals path ignoring case (path must be canonical), or null. No
// reference is added.
SKINDATA* FindLoadedSkin(const char* path);
// The record of a slot (0 to SKIN_CACHE_SLOTS - 1) while it holds a skin, else null. No
// reference is added.
SKINDATA* GetCachedSkin(int slot);
// Takes the editor window off a skin's override table, and the table's property off that window
// when it names this table. Called before a table is deleted and when another window takes over.
void ForgetSkinEditor(CIniOverrides* table);
// Reads the skin's file again into the same record, keeping its count and override table.
// 0 for a null skin, else 1.
int ReloadSkinFile(SKINDATA* skin);
// The skin that bars opened from this skin's items use (kind 0 popup, 1 taskbar group popup),
// with one new reference; the skin itself (count + 1) when it names none that loads; null for
// a null skin.
SKINDATA* GetCompanionSkin(SKINDATA* skin, int kind);

// The module instance kept by InitSkinCache (null before).
HINSTANCE GetSkinCacheInstance();
// Takes the references a record being filled keeps on its companion skins. Called by the
// loader once the companion names are read.
void AttachCompanionSkins(SKINDATA* skin);
