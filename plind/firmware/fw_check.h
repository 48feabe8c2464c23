#pragma once
// The firmware check: reachability of the Internet, one step of the check
// against the update server, and the value handlers that drive it while a
// reply is expanded (CheckNewFirmware, CheckAppNewFirmware,
// GetCheckNewFirmwareResult, GetDashboardInternetStatus).
#include "api/value_handler.h"

// 1 when the router can reach the Internet, else 0.
int ver_InternetReachable();

// One step of the check: 0 still running (call again), 1 finished (the
// outcome is in newVersionResult), -1 failed.
int ver_CheckNewFirmware();

int apNewVersion(int argc, HandlerArgs& args, char* value);
int apAppNewVersion(int argc, HandlerArgs& args, char* value);
int getNewVersionWithNoCheck(int argc, HandlerArgs& args, char* value);
int internet_connection_check(int argc, HandlerArgs& args, char* value);
int apReleaseNote(int argc, HandlerArgs& args, char* value);

// The release notes of the version file and the string table into out:
// numbered items, at most 511 characters.
void VerCgi_GetNotes(char* out);
// The notes themselves, from the converted version file and string table
// (NUL-terminated texts) for the versions after now up to next (four
// fields each): into out, at most 511 characters and the NUL.
void ver_NotesFromText(const char* version_text, const char* table, const int now[4], const int next[4], char* out);
