#pragma once
// Configuration of the media server: where its database lives and the
// configuration file it reads.
#include <cstddef>

inline constexpr std::size_t kDlnaFolderSize = 160;

// The media database folder on the last mounted USB disk, or the default
// share folder; out holds kDlnaFolderSize bytes.
void dlna_FindDbFolder(char* out);
// Writes "/tmp/minidlna.conf" from the template "/usr/minidlna.conf" with
// the router's media name and the database folder.
void dlna_WriteConfig(const char* folder);
