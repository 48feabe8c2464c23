/*
 * Builds firmware images in memory, the values to check them against, and erased partitions for
 * the simulated router. An image is the header, the rootfs and the kernel, in that order, with
 * big-endian lengths and checksums in the header. The checksum routine keeps its state between
 * calls, so one sum must be finished before the next begins.
 */
#pragma once
// Images, version files and flash partitions for the firmware tests.
#include <openssl/evp.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fw_upgrade.h"
#include "router_fixture.h"
#include "utf16_file.h"

inline std::uint32_t crc_of(const std::string& data) {
  calculate_checksum(kChecksumReset, nullptr, 0);
  calculate_checksum(kChecksumAdd, reinterpret_cast<const unsigned char*>(data.data()), data.size());
  return calculate_checksum(kChecksumResult, nullptr, 0);
}

inline void put_be32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

// An image as the builder makes it; header_len 0 picks the smallest.
inline std::string make_image(const std::string& board_id, const std::string& kernel, const std::string& rootfs,
                              std::uint32_t header_len = 0) {
  // Rounds 40 fixed bytes, the id and a NUL up to a multiple of 4: the 18 characters of
  // K40P118T20_VELTRIX make 59, so 60.
  if (header_len == 0) header_len = static_cast<std::uint32_t>((40 + board_id.size() + 1 + 3) / 4 * 4);
  std::string h(header_len, '\0');
  h.replace(0, 4, "*#$^");
  put_be32(h, 4, header_len);
  put_be32(h, 16, crc_of(kernel));
  put_be32(h, 20, crc_of(rootfs));
  put_be32(h, 24, static_cast<std::uint32_t>(kernel.size()));
  put_be32(h, 28, static_cast<std::uint32_t>(rootfs.size()));
  put_be32(h, 32, crc_of(rootfs + kernel));
  if (header_len > 40) h.replace(40, std::min<std::size_t>(board_id.size(), header_len - 41), board_id);
  // Comes last, as it covers the other fields, with its own four bytes still zero.
  put_be32(h, 36, crc_of(h));
  return h + rootfs + kernel;
}

inline std::string pattern(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31 + seed * 7 + (i >> 8)) & 0xFF);
  return s;
}

inline std::string md5_upper(const std::string& data) {
  unsigned char d[16];
  unsigned int len = 0;
  EVP_Digest(data.data(), data.size(), d, &len, EVP_md5(), nullptr);
  char hex[33];
  for (int i = 0; i < 16; ++i) std::snprintf(hex + 2 * i, 3, "%02X", d[i]);
  return hex;
}

// An erased partition of the simulated flash.
inline void make_partition(const TempRouter& r, const std::string& name, std::size_t size) {
  r.write_file(name, std::string(size, '\xFF'));
}
