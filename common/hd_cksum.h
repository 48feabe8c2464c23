#pragma once
// The platform's 16-bit header checksum: the one's-complement sum of the
// data taken as little-endian 16-bit words (an odd last byte is padded with
// a zero byte), complemented. Stored little-endian at an even offset of the
// data it covers, it makes the checksum of that data 0, which is how a
// reader checks it. docs/backup.md describes it with an example.
#include <cstddef>
#include <cstdint>

std::uint16_t hd_cksum(const std::uint8_t* data, std::size_t len);
