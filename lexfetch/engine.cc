/*
 * Drives the update as a state machine on a single libevent timer. start_lexfetch resets the
 * result keys, prepares the node and arms the first timer; when it fires,
 * downloader_state_handler_cb runs the state's init or inProgress, followed by complete or abort
 * where the result asks for it. A step carries on through downloader_goto_state, which picks the
 * phase, installs the callbacks and arms the next timer. If a step arms nothing, the loop has no
 * event left and returns.
 */
#include "engine.h"

#include <event2/event.h>

#include <cstdio>

#include "common/nvram.h"
#include "common/platform.h"
#include "common/strutil.h"
#include "states.h"

char g_targetLang[64];
int g_download_method = kMethodWget;

namespace {

// One period of the node, shortened when the simulated router runs fast.
struct timeval scaled_period(const struct timeval& period) {
  // Worked in microseconds so that fractions of a second survive the division: 1 s at a time scale
  // of 20 gives 50000 us.
  long long us = static_cast<long long>(period.tv_sec) * 1000000LL + period.tv_usec;
  us /= platform_time_scale();
  struct timeval t {};
  t.tv_sec = static_cast<time_t>(us / 1000000LL);
  t.tv_usec = static_cast<suseconds_t>(us % 1000000LL);
  return t;
}

struct StateSteps {
  StepCallback init, inProgress, complete, abort;
};

// Indexed by state number, so the rows must stay in the order of states 0 to 5.
constexpr StateSteps kStates[] = {
    {lexfetch_state_check_internet_init_cb, lexfetch_state_check_internet_inProgress_cb,
     lexfetch_state_check_internet_complete_cb, lexfetch_state_check_internet_abort_cb},
    {lexfetch_state_download_fileinfo_init_cb, lexfetch_state_download_fileinfo_inProgress_cb,
     lexfetch_state_download_fileinfo_complete_cb, lexfetch_state_download_fileinfo_abort_cb},
    {lexfetch_state_download_binary_init_cb, lexfetch_state_download_binary_inProgress_cb,
     lexfetch_state_download_binary_complete_cb, lexfetch_state_download_binary_abort_cb},
    {lexfetch_state_write_lang_init_cb, lexfetch_state_write_lang_inProgress_cb, lexfetch_state_write_lang_complete_cb,
     lexfetch_state_write_lang_abort_cb},
    {lexfetch_state_download_failed_init_cb, lexfetch_state_download_failed_inProgress_cb,
     lexfetch_state_download_failed_complete_cb, lexfetch_state_download_failed_abort_cb},
    {lexfetch_state_command_end_init_cb, lexfetch_state_command_end_inProgress_cb,
     lexfetch_state_command_end_complete_cb, lexfetch_state_command_end_abort_cb},
};

}  // namespace

void set_lang_cb_functions(TimerNode* node, int state, int /*phase*/) {
  if (state < kStateDownloadFileinfo || state > kStateCommandEnd) state = kStateCheckInternet;
  const StateSteps& steps = kStates[state];
  node->init = steps.init;
  node->inProgress = steps.inProgress;
  node->complete = steps.complete;
  node->abort = steps.abort;
}

int downloader_add_new_event(TimerNode* node) {
  // A timer that has fired still belongs to the node and is freed here; event_del also cancels one
  // that is still pending.
  if (node->event != nullptr) {
    event_del(node->event);
    event_free(node->event);
    node->event = nullptr;
  }
  node->event = event_new(node->base, -1, 0, downloader_state_handler_cb, node);
  if (node->event == nullptr) return -1;
  struct timeval timeout = scaled_period(node->period);
  if (event_add(node->event, &timeout) != 0) {
    event_free(node->event);
    node->event = nullptr;
    return -1;
  }
  return 0;
}

int downloader_goto_state(TimerNode* node, int state) {
  // Compared before node->state is overwritten. Going from 1 to 2 makes init run next; going from
  // 1 to 1 makes inProgress run.
  node->phase = state != node->state ? kPhaseEntered : kPhaseStaying;
  node->state = state;
  if (node->cb_functions != nullptr) node->cb_functions(node, state, node->phase);
  return downloader_add_new_event(node);
}

void downloader_state_handler_cb(int /*fd*/, short /*what*/, void* arg) {
  auto* node = static_cast<TimerNode*>(arg);
  if (node->phase == kPhaseEntered) {
    // abort is read from the node after init returns. A step must therefore return -1 before it
    // moves to another state, or the new state's abort would run.
    if (node->init(node) == -1) node->abort(node);
  } else if (node->phase == kPhaseStaying) {
    // A waiting step returns 1 and has already armed its timer, so nothing follows here. A step
    // that returns 2 leaves the arming to complete.
    int result = node->inProgress(node);
    if (result == -1) {
      node->abort(node);
    } else if (result == 2) {
      if (node->complete(node) == -1) node->abort(node);
    }
  }
}

// Overwrites the node without freeing an earlier event or base, so the node must not be in use.
int timer_node_init(TimerNode* node) {
  *node = TimerNode{};
  node->base = event_base_new();
  node->period = {0, 0};
  return node->base != nullptr ? 0 : -1;
}

void lexfetch_init() {
  zeloNvramConfig_set("plind_setGUILanguageState", "001");
  zeloNvramConfig_set("plind_setGUILanguageFailReason", "");
  zeloNvramConfig_save();
}

int start_lexfetch(TimerNode* node, const char* language) {
  lexfetch_init();
  copy_text(g_targetLang, sizeof g_targetLang, language);
  if (timer_node_init(node) != 0) return -1;
  node->cb_functions = set_lang_cb_functions;
  node->state = kStateCheckInternet;
  // Set directly, because downloader_goto_state chooses this phase only when the state number
  // changes.
  node->phase = kPhaseEntered;
  node->cb_functions(node, node->state, node->phase);
  return downloader_add_new_event(node);
}
