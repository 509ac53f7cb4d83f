#pragma once
// The shell's own usage records of the Start menu's programs (UserAssist): when a program was
// last run, whether it counts as rarely used, and recording a run we started ourselves.
#include <windows.h>
#include <shlobj.h>

#include "support/registry_key.h"

// The prefix of every record name below the Programs folder, before rotation.
extern const char USERASSIST_RUN_PREFIX[];

// Rotates the letters by 13 in place; null or empty is left alone.
void Rot13(char* text);
// The Count key of the records, opened (create 0) or created (create 1). 1 when held.
int OpenUserAssistKey(CRegistryKey& key, int create);
// The user's and the common Programs folder, looked up once. Empty when the system has none.
const char* GetUserProgramsFolder();
const char* GetCommonProgramsFolder();
// 1 when a time was determined (also the file that cannot be opened: time 0).
int GetProgramLastRunTime(const char* path, FILETIME* time, const FILETIME* fallback);
int IsProgramUnusedSinceCutoff(const char* path, const FILETIME* fallback);
int IsProgramUnusedSinceCutoffPidl(LPCITEMIDLIST list, const FILETIME* fallback);
// Writes the records of the path, its folders and the Programs folder; 0 when it is not below
// a Programs folder.
int RecordProgramRun(const char* path);
int RecordProgramRunPidl(LPCITEMIDLIST list);
// No usage time earlier than this is believed.
void SetMfuReferenceTime(FILETIME time);
// The reference time, or null when none is set.
const FILETIME* GetMfuReferenceTime();
// Forgets the reference time (for tests).
void ClearMfuReferenceTime();
