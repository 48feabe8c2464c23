// Media-server database folder and configuration file.
#include <gtest/gtest.h>

#include <string>

#include "media_server.h"
#include "nvram.h"
#include "router_fixture.h"

namespace {

// Checks where the media server's database goes for a given mounts table, and how its
// configuration is made from a template.
TEST(MediaServer, DatabaseFolderOnTheLastUsbDisk) {
  TempRouter r;
  char folder[kDlnaFolderSize];
  dlna_FindDbFolder(folder);
  EXPECT_STREQ(folder, "/tmp/shares/USB_Storage/.StashDLNA/") << "no mounts file";
  // The later USB disk wins over the first, and the flash partition mounted after it does not
  // count.
  r.write_file("/proc/mounts",
               "proc /proc proc rw 0 0\n/dev/sda1 /tmp/mnt/usb0/part1 vfat rw 0 0\n"
               "/dev/sdb1 /tmp/mnt/usb1/part1 ext4 rw 0 0\n/dev/mtd5 /overlay jffs2 rw 0 0\n");
  dlna_FindDbFolder(folder);
  EXPECT_STREQ(folder, "/tmp/mnt/usb1/part1/.StashDLNA/");
  // A disk device mounted outside /tmp/mnt is not taken, so the fallback folder returns.
  r.write_file("/proc/mounts", "/dev/sda1 /mnt/other vfat rw 0 0\n");
  dlna_FindDbFolder(folder);
  EXPECT_STREQ(folder, "/tmp/shares/USB_Storage/.StashDLNA/");
}

TEST(MediaServer, ConfigurationFromTheTemplate) {
  TempRouter r;
  zeloNvramConfig_set("media_name", "100% Media");
  dlna_WriteConfig("/db/");
  EXPECT_EQ(r.read_file("/tmp/minidlna.conf"), "") << "no template: empty file";
  // The percent signs must survive as plain text, in the template and in the name. friendly_name_x
  // stays because the key there is not followed by an equals sign.
  r.write_file("/usr/minidlna.conf", "# %d %s\nfriendly_name=old\ndb_dir=old\nfriendly_name_x\n");
  dlna_WriteConfig("/db/");
  EXPECT_EQ(r.read_file("/tmp/minidlna.conf"), "# %d %s\nfriendly_name=100% Media\ndb_dir=/db/\nfriendly_name_x\n");
  std::string longest(255, 'n');
  zeloNvramConfig_set("media_name", longest.c_str());
  dlna_WriteConfig("/db/");
  EXPECT_EQ(r.read_file("/tmp/minidlna.conf"), "# %d %s\nfriendly_name=" + longest + "\ndb_dir=/db/\nfriendly_name_x\n")
      << "a media name may have 255 characters";
}

}  // namespace
