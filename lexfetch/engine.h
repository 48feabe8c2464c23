#pragma once
// The timer-driven state machine: every step runs from the one-shot timer
// of the event loop, one at a time.
#include "timer_node.h"

// Moves to state (phase 96 when it differs from the current one, else 97),
// installs its callbacks and arms the timer. 0, or -1 when the timer can't
// be armed.
int downloader_goto_state(TimerNode* node, int state);
// Replaces the pending timer by a new one of the node's period. 0 or -1.
int downloader_add_new_event(TimerNode* node);
// Timer callback: runs init, inProgress, complete or abort by phase.
void downloader_state_handler_cb(int fd, short what, void* arg);
// Installs the four callbacks of state (0 for any number but 1 to 5).
void set_lang_cb_functions(TimerNode* node, int state, int phase);

// Zeroes the node and creates its event loop (period 0).
int timer_node_init(TimerNode* node);
// Result keys at start: "001" and no failure reason, saved.
void lexfetch_init();
// Starts the update of language: state 0 runs when the loop starts.
int start_lexfetch(TimerNode* node, const char* language);

// Timer delay of one period, scaled for the simulated router.
inline constexpr long kPeriodSeconds = 1;
