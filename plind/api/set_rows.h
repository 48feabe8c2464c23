#pragma once
// The shape of the set engine's rows. Every module that applies arguments of
// a changing action (setters, features, firmware) exports its rows as
// constexpr arrays of these types; the composition root beside plind's main
// joins them and hands them to the engine. The engine walks the rows and has
// no per-feature switch of its own.
//
// Picking a setter for one argument: a row whose scope is that action wins
// over a row for the request's service, which wins over a row for any
// action. Two rows with the same keyword, scope and value are an error the
// composition root refuses at compile time.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace setrows {

// Applies one argument value: 0 or 1 on success, a response code of 2 or
// more to refuse it (the arguments after it are not applied).
using Setter = int (*)(const char* value);

enum class Scope : std::uint8_t { AnyAction, Service, Action };

struct SetterRow {
  std::int32_t keyword;
  Scope scope = Scope::AnyAction;
  int which = -1;  // the service number or action id that Scope names
  Setter setter = nullptr;
};

// Shorthands for the three scopes.
constexpr SetterRow for_any_action(std::int32_t keyword, Setter setter) {
  return {keyword, Scope::AnyAction, -1, setter};
}
constexpr SetterRow for_service(std::int32_t keyword, int service, Setter setter) {
  return {keyword, Scope::Service, service, setter};
}
constexpr SetterRow for_action(std::int32_t keyword, int action, Setter setter) {
  return {keyword, Scope::Action, action, setter};
}

// A CompletionRow whose action is kAnyAction runs for every action.
inline constexpr int kAnyAction = -1;

// Runs after every argument of the action was applied: receives the status
// of the arguments and returns the reply's code. The action's own rows run
// first, and a result of 2 or more from one of them is the reply; otherwise
// the kAnyAction rows run in module order, each passed the result so far.
struct CompletionRow {
  int action;
  int (*complete)(int status);
};

// Actions that are carried out without looking at their arguments; the
// result is the reply's code.
struct NoArgumentRow {
  int action;
  int (*run)();
};

// The radio an action works on: 0 the 2.4 GHz radio, 1 the 5 GHz radio,
// 2 the second 5 GHz radio. Actions without a row work on radio 0.
struct BandRow {
  int action;
  int band;
};

// Per-request state of a module: begin runs before the first argument of
// every changing action, end after the last (both may be null).
struct RequestHooks {
  void (*begin)() = nullptr;
  void (*end)() = nullptr;
};

// What one module hands to the engine.
struct Module {
  std::span<const SetterRow> setters;
  std::span<const CompletionRow> completions = {};
  std::span<const NoArgumentRow> without_arguments = {};
  std::span<const BandRow> bands = {};
  RequestHooks request = {};
  // Actions whose arguments are also kept in http_cmd_data for the web
  // server (httpsetfunIndex names the action).
  std::span<const int> web_server_actions = {};
};

// The setter rows of all modules.
constexpr std::size_t setter_count(std::span<const Module> modules) {
  std::size_t n = 0;
  for (const auto& module : modules) n += module.setters.size();
  return n;
}

// The setter rows of all modules ordered by keyword, so that an argument's
// few candidate rows are found by a binary search instead of a walk over
// every row. Built once at compile time from the module list (N is
// setter_count of it); which row wins does not depend on the order.
template <std::size_t N>
constexpr std::array<SetterRow, N> by_keyword(std::span<const Module> modules) {
  std::array<SetterRow, N> rows{};
  std::size_t n = 0;
  for (const auto& module : modules)
    for (const auto& row : module.setters) rows[n++] = row;
  std::sort(rows.begin(), rows.end(), [](const SetterRow& a, const SetterRow& b) { return a.keyword < b.keyword; });
  return rows;
}

}  // namespace setrows
