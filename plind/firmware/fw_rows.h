#pragma once
// What the firmware module hands to the composition root: its value
// handlers as {keyword, handler} rows in the registry's order, and its
// set-engine rows (the YesOrNo argument of UpdateNewFirmware).
#include <array>

#include "api/set_rows.h"
#include "api/value_handler.h"
#include "api/vocabulary.h"
#include "fw_check.h"
#include "fw_flash.h"

inline constexpr std::array<ValueHandlerRow, 5> kFirmwareValueHandlers{{
    {"apNewVersion", apNewVersion},
    {"apAppNewVersion", apAppNewVersion},
    {"apReleaseNote", apReleaseNote},
    {"internet_connection_check", internet_connection_check},
    {"getNewVersionWithNoCheck", getNewVersionWithNoCheck},
}};

inline constexpr setrows::SetterRow kFirmwareSetterRows[] = {
    {keyword::YesOrNo, setrows::Scope::Action, action::UpdateNewFirmware, sa_updateNewFirmware},
};

inline constexpr setrows::Module kFirmwareSetterModule{kFirmwareSetterRows};
