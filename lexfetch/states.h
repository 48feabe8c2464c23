/*
 * Declares the step functions of the updater's state machine, six groups of four in the order of
 * LexfetchState. Each has the StepCallback signature, so its address fits the init, inProgress,
 * complete and abort fields of a TimerNode. The node is their only parameter and carries the file
 * path, retry counts and prepared commands between steps.
 */
#pragma once
// The four steps of each state of the updater. init and complete return 0
// (or -1 to abort); inProgress returns 1 (waiting, timer re-armed), 2
// (done: complete follows) or -1 (abort).
#include "timer_node.h"

// A TimerNode has room for one group, so a change of state must replace all four pointers
// together.
int lexfetch_state_check_internet_init_cb(TimerNode* node);
int lexfetch_state_check_internet_inProgress_cb(TimerNode* node);
int lexfetch_state_check_internet_complete_cb(TimerNode* node);
int lexfetch_state_check_internet_abort_cb(TimerNode* node);

int lexfetch_state_download_fileinfo_init_cb(TimerNode* node);
int lexfetch_state_download_fileinfo_inProgress_cb(TimerNode* node);
int lexfetch_state_download_fileinfo_complete_cb(TimerNode* node);
int lexfetch_state_download_fileinfo_abort_cb(TimerNode* node);

int lexfetch_state_download_binary_init_cb(TimerNode* node);
int lexfetch_state_download_binary_inProgress_cb(TimerNode* node);
int lexfetch_state_download_binary_complete_cb(TimerNode* node);
int lexfetch_state_download_binary_abort_cb(TimerNode* node);

int lexfetch_state_write_lang_init_cb(TimerNode* node);
int lexfetch_state_write_lang_inProgress_cb(TimerNode* node);
int lexfetch_state_write_lang_complete_cb(TimerNode* node);
int lexfetch_state_write_lang_abort_cb(TimerNode* node);

int lexfetch_state_download_failed_init_cb(TimerNode* node);
int lexfetch_state_download_failed_inProgress_cb(TimerNode* node);
int lexfetch_state_download_failed_complete_cb(TimerNode* node);
int lexfetch_state_download_failed_abort_cb(TimerNode* node);

int lexfetch_state_command_end_init_cb(TimerNode* node);
int lexfetch_state_command_end_inProgress_cb(TimerNode* node);
int lexfetch_state_command_end_complete_cb(TimerNode* node);
int lexfetch_state_command_end_abort_cb(TimerNode* node);
