#pragma once
// After a kill in the middle of a commit: the committed area is whole and
// is either the one before or the one being written.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "nvram_area.h"

inline void expect_old_or_new_area(const std::string& area, const std::string& old_area,
                                   const std::string& new_area) {
  bool valid = area.size() == nvarea::kAreaSize &&
               nvarea::validate(reinterpret_cast<const std::uint8_t*>(area.data())) != 0;
  EXPECT_TRUE(valid) << "torn committed area";
  EXPECT_TRUE(area == old_area || area == new_area) << "neither the old nor the new area";
}
