#pragma once
// What the sweep sends: every action of every management and IGD service
// with the arguments it takes, read from the daemon's own tables (the
// services' action lists, the permitted-argument rows, the argument table's
// limits, the IGD handlers' action tables), plus the few arguments that only
// reads and the IGD actions take, which no table lists. And the variants of
// one argument: dropped, empty, at and over its limit, and hostile texts.
#include <string>
#include <string_view>
#include <vector>

namespace sweep {

// Marker names: a program that must never run, a file that must never
// appear outside the router root.
inline constexpr std::string_view kProbe = "sweepprobe";
inline constexpr std::string_view kEscape = "sweepescape";

struct Argument {
  std::string name;
  int limit = -1;        // longest accepted value; -1 when no table gives one
  bool special = false;  // a payload or a special argument of extraction
  int table_position = -1;  // first row in the argument table; -1 when absent
};

struct Action {
  int service = 0;
  std::string name;
  bool read = false;
  std::vector<Argument> args;
};

enum class Variant {
  kDropped,
  kEmpty,
  kAtLimit,
  kOverLimit,
  kXmlRaw,
  kXmlEntities,
  kCommandSubstitution,
  kBackquote,
  kSemicolon,
  kPipe,
  kAmpersand,
  kNewline,
  kFormat,
  kDotDot,
};
inline constexpr Variant kAllVariants[] = {
    Variant::kDropped,   Variant::kEmpty,     Variant::kAtLimit,   Variant::kOverLimit, Variant::kXmlRaw,
    Variant::kXmlEntities, Variant::kCommandSubstitution, Variant::kBackquote, Variant::kSemicolon,
    Variant::kPipe,      Variant::kAmpersand, Variant::kNewline,   Variant::kFormat,    Variant::kDotDot};

std::string_view variant_name(Variant v);
// True for the variants that carry hostile text (not a length or absence).
bool hostile(Variant v);

// The management API: services 0 to 9 in their action test order.
std::vector<Action> management_actions();
// The IGD services: control path index 0 to 4.
std::vector<Action> igd_actions();

// A value the argument plausibly takes (it need not be accepted).
std::string benign_value(std::string_view name);

// The text a variant puts in the element, already in its XML form, and
// whether the element is sent at all. IGD values have a limit of 1023.
struct Element {
  bool present = true;
  std::string xml;
};
Element element_for(const Argument& arg, Variant v);
// The shell or path text a hostile variant hands the handler (cut to the
// limit as the element is), "" for the others.
std::string hostile_value(const Argument& arg, Variant v);

}  // namespace sweep
