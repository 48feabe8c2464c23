#pragma once
// What the firmware module hands to the composition root: its value
// handlers as {keyword, handler} rows, and its set-engine rows (the YesOrNo
// argument of UpdateNewFirmware).
#include <array>
#include <string_view>

#include "fw_check.h"
#include "fw_flash.h"
#include "set_rows.h"
#include "value_handler.h"
#include "vocabulary.h"

namespace firmware {

struct HandlerRow {
  std::string_view keyword;
  ValueHandler handler;
};

inline constexpr std::array<HandlerRow, 5> kValueHandlers{{
    {"apNewVersion", apNewVersion},
    {"apAppNewVersion", apAppNewVersion},
    {"apReleaseNote", apReleaseNote},
    {"internet_connection_check", internet_connection_check},
    {"getNewVersionWithNoCheck", getNewVersionWithNoCheck},
}};

inline constexpr setrows::SetterRow kSetterRows[] = {
    {keyword::YesOrNo, setrows::Scope::Action, action::UpdateNewFirmware, sa_updateNewFirmware},
};

inline constexpr setrows::Module kFirmwareSetterModule{kSetterRows};

}  // namespace firmware
