#pragma once
// The router model, from the store key "board_id": what the device values
// report and what the configuration backup is bound to.

// "M5100v2", "M5300v3" or "ZK480" (a constant text).
const char* board_GetModelName();
