#pragma once
// State of the firmware check and image installation: the version-file
// entry, the transfer and flash status values and the header values of the
// last image. All plain values of plind's one thread; none survives a
// restart of the daemon.
#include <cstddef>
#include <cstdint>

// One entry of the update server's version file.
struct LatestFwVersionInfo {
  char boardID[64];
  char filename[192];
  char host[64];
  std::uint32_t filesize;
};

// Header values of an image, kept for the flash step.
struct ImageInfo {
  std::uint32_t kernerlSize;
  std::uint32_t rootfsSize;
  std::uint32_t kernelChksum;
  std::uint32_t rootfsChksum;
  std::uint32_t chksum;
};

// Which transfer is current (currentFtpcStatus).
inline constexpr int kFtpcNone = 0x33E0;
inline constexpr int kFtpcConfig = 0x33E1;
inline constexpr int kFtpcImage = 0x33E2;
inline constexpr int kFtpcStrdat = 0x33E3;

// Version-file and string-table transfer status.
inline constexpr int kTransferRunning = 1;
inline constexpr int kTransferNoFile = 5;
inline constexpr int kTransferInvalid = 6;
inline constexpr int kTransferValid = 7;

// Image transfer status (gFtpcGetImgStatus).
inline constexpr int kImageReset = 16;
inline constexpr int kImageDownloading = 17;
inline constexpr int kImageMissing = 21;
inline constexpr int kImageRejected = 22;
inline constexpr int kImageVerified = 23;

// Flash write status (gWriteImg2FlashStatus).
inline constexpr int kFlashReset = 64;
inline constexpr int kFlashStarted = 65;
inline constexpr int kFlashRefused = 66;
inline constexpr int kFlashWritten = 67;

// Outcome of the last check (newVersionResult).
inline constexpr int kNeverChecked = 0;
inline constexpr int kNewerFound = 1;
inline constexpr int kNothingNewer = 2;

// Size announced when the version file has no size line.
inline constexpr std::uint32_t kDefaultImageSize = 0x750000;

inline constexpr std::size_t kFileMD5Size = 40;

extern LatestFwVersionInfo gFwVerionInfo;
extern LatestFwVersionInfo fwVersionInfo;
extern char productName[64];
extern char fileMD5[kFileMD5Size];  // not terminated when 40 characters long
extern int currentFtpcStatus;
extern int gFtpcGetCfgStatus;
extern int gFtpcGetStrdatStatus;
extern int gFtpcGetImgStatus;
extern int gWriteImg2FlashStatus;
extern int checkStarted;
extern int fw_found;
extern int newVersionResult;
// 1 selects the worldwide folder of the update server, 0 the regular one.
extern int firmware_update_file_not_found;
// Header length of the last downloaded image whose checksum matched; else 0.
extern int imageHeaderLen;
// Header values of the downloaded image and of the uploaded one.
extern ImageInfo image;
extern ImageInfo uploadImage;

void latestFwVersionInfo_Reset2Default(LatestFwVersionInfo* info);

// Back to the state of a freshly started daemon (tests).
void fw_resetState();
