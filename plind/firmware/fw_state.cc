/*
 * Holds the shared status variables and image values of the firmware check and installation, which
 * callers read and write directly. One function empties a single version entry; the other returns
 * every variable here to its starting value, so a new variable or a changed initial value must be
 * carried over to it as well.
 */
#include "fw_state.h"

#include <cstring>

#include "api/engine_state.h"

LatestFwVersionInfo gFwVerionInfo;
LatestFwVersionInfo fwVersionInfo;
char productName[64];
char fileMD5[kFileMD5Size];
int currentFtpcStatus = kFtpcNone;
int gFtpcGetCfgStatus = 0;
int gFtpcGetStrdatStatus = 0;
int gFtpcGetImgStatus = 0;
int gWriteImg2FlashStatus = 0;
int checkStarted = 0;
int fw_found = 0;
int newVersionResult = kNeverChecked;
int firmware_update_file_not_found = 0;
int imageHeaderLen = 0;
ImageInfo image;
ImageInfo uploadImage;

// Clearing the first byte empties each string; later bytes keep their old contents.
void latestFwVersionInfo_Reset2Default(LatestFwVersionInfo* info) {
  info->boardID[0] = '\0';
  info->filename[0] = '\0';
  info->host[0] = '\0';
  info->filesize = 0;
}

void fw_resetState() {
  std::memset(&gFwVerionInfo, 0, sizeof gFwVerionInfo);
  std::memset(&fwVersionInfo, 0, sizeof fwVersionInfo);
  std::memset(productName, 0, sizeof productName);
  std::memset(fileMD5, 0, sizeof fileMD5);
  currentFtpcStatus = kFtpcNone;
  gFtpcGetCfgStatus = gFtpcGetStrdatStatus = gFtpcGetImgStatus = gWriteImg2FlashStatus = 0;
  checkStarted = fw_found = 0;
  newVersionResult = kNeverChecked;
  firmware_update_file_not_found = 0;
  imageHeaderLen = 0;
  image = {};
  uploadImage = {};
  check_duration_time = 100;
}
