// A firmware image's first bytes: as downloaded (the header checks with the
// board-id families, the sizes against the version file's) and as uploaded
// (the router's own board id, the parts inside the upload, the kernel
// checksum).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/nvram.h"
#include "firmware/firmware_entry.h"
#include "firmware/fw_image.h"
#include "firmware/fw_state.h"
#include "fuzz_router.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::make_router();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // As the completion step reads the downloaded file.
  static unsigned char head[kImageHeadRead];
  std::memset(head, 0, sizeof head);
  std::size_t n = std::min(size, sizeof head);
  std::memcpy(head, data, n);
  gFwVerionInfo.filesize = kMaxPartSize;
  int payload_at = 0;
  if (n > 0) ver_CheckImageHead(head, n, &payload_at);

  // An upload is decoded into a larger buffer; here it gets only the bytes
  // it has, and the eight the checks read first.
  std::vector<unsigned char> upload(data, data + size);
  upload.resize(std::max<std::size_t>(size, 8));
  sa_checkFirmwareUpload(upload.data(), size);
  return 0;
}
