/*
 * Looks up the stored board_id in a small table by exact match; a missing or unlisted id falls
 * through to the default name "ZK480".
 */
#include "board_model.h"

#include <array>
#include <string_view>

#include "nvram.h"

const char* board_GetModelName() {
  struct Model {
    std::string_view board_id;
    const char* name;
  };
  static constexpr std::array<Model, 3> kModels{{
      {"K40P118T20_VELTRIX", "M5100v2"},
      {"K40P118T30_VELTRIX", "M5100v2"},
      {"K40P118T77_VELTRIX", "M5300v3"},
  }};
  const char* id = zeloNvramConfig_get("board_id");
  std::string_view board_id = id ? id : "";
  for (const auto& m : kModels)
    if (m.board_id == board_id) return m.name;
  return "ZK480";
}
