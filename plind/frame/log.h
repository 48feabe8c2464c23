#pragma once
// The one logging call of plind: printf to standard output when the level
// is at most plind_debug_level (0 silent, 1 replies and fault codes,
// 2 transport, 3 everything). No time stamp, prefix or newline is added.
extern int plind_debug_level;

int dbg_print(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
