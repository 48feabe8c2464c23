/*
 * Serves one request left in a file: parses it, checks its page id and body length, applies the
 * named form to the QoS rule list, writes the answer to a second file and signals the requester.
 * webserver_handle_handoff drives this through parse_request and serve, which picks a form
 * handler. The rule file is the state kept between requests; a handler loads it whole, changes the
 * list in memory and stores it whole. The answer has to be written before the signal goes out,
 * since the signal tells the requester to read it.
 */
#include "webserver_handoff.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "applet_util.h"
#include "common/nvram.h"
#include "common/router_root.h"
#include "common/sim_events.h"
#include "common/wan_ctl.h"

namespace {

constexpr const char* kRequestFile = "/tmp/tmp_http_request.txt";
constexpr const char* kAnswerFile = "/tmp/tmp_upnp_sa_response.txt";
constexpr std::string_view kPageId = "3141592653";  // the id plind's requests carry

constexpr int kDone = 0;
constexpr int kRefused = 401;
constexpr int kUnknownForm = 501;
constexpr int kInvalid = 702;

// The values arrive XML-escaped: "&amp;" and its kind are part of a value,
// any other "&" separates two fields.
bool starts_entity(std::string_view rest) {
  // `rest` begins just after the "&". The "#" covers numeric references such as "&#39;", which
  // stay inside their field but which xml_unescape passes through unchanged.
  for (std::string_view e : {"amp;", "lt;", "gt;", "quot;", "apos;", "#"})
    if (rest.starts_with(e)) return true;
  return false;
}

std::string xml_unescape(std::string_view v) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  // A single pass that does not look at its own output again, so "&amp;lt;" becomes the text
  // "&lt;" and not "<".
  for (std::size_t i = 0; i < v.size();) {
    bool replaced = false;
    for (auto [entity, c] : kEntities)
      if (v.substr(i).starts_with(entity)) {
        out += c;
        i += entity.size();
        replaced = true;
        break;
      }
    if (!replaced) out += v[i++];
  }
  return out;
}

struct Form {
  std::vector<std::pair<std::string, std::string>> fields;
  // The first of several fields with the same name wins. A missing field and an empty one both
  // give "", so callers can't tell them apart.
  std::string get(std::string_view name) const {
    for (const auto& [k, v] : fields)
      if (k == name) return v;
    return {};
  }
};

Form parse_form(std::string_view body) {
  Form form;
  std::size_t start = 0;
  // Runs one step past the end so that the last field is closed like the others.
  // "name=a&amp;b&priority=1" gives name "a&b" and priority "1": the first "&" starts an entity
  // and is skipped, the second ends the field.
  for (std::size_t i = 0; i <= body.size(); ++i) {
    if (i < body.size() && (body[i] != '&' || starts_entity(body.substr(i + 1)))) continue;
    std::string_view field = body.substr(start, i - start);
    // Without a "=" the whole field becomes the name and its value is empty.
    std::size_t eq = field.find('=');
    if (!field.empty())
      form.fields.emplace_back(std::string(field.substr(0, eq)),
                               eq == std::string_view::npos ? std::string() : xml_unescape(field.substr(eq + 1)));
    start = i + 1;
  }
  return form;
}

struct Request {
  std::string path;
  std::string page_id;
  std::string body;
  bool length_ok = false;
};

Request parse_request(const std::string& text) {
  Request r;
  std::size_t line_end = text.find("\r\n");
  std::string_view line(text.data(), line_end == std::string::npos ? text.size() : line_end);
  if (line.starts_with("POST ")) line.remove_prefix(5);
  std::string_view target = line.substr(0, line.find(' '));
  std::size_t q = target.find("?id=");
  r.path = std::string(target.substr(0, q));
  if (q != std::string_view::npos) r.page_id = std::string(target.substr(q + 4));
  std::size_t head_end = text.find("\r\n\r\n");
  // With no blank line after the headers length_ok stays false, so serve refuses the request even
  // if its page id is right.
  if (head_end == std::string::npos) return r;
  r.body = text.substr(head_end + 4);
  std::size_t at = text.find("Content-length: ");
  // The header has to lie before the blank line, so the same words inside the body don't count. 16
  // is the length of "Content-length: ".
  if (at != std::string::npos && at < head_end)
    r.length_ok = std::strtoul(text.c_str() + at + 16, nullptr, 10) == r.body.size();
  return r;
}

std::vector<std::string> load_rules() {
  std::vector<std::string> rules;
  std::string text = read_text(kSimQoSRules);
  for (std::size_t start = 0; start < text.size();) {
    std::size_t nl = text.find('\n', start);
    // A last line without a line break still counts as a rule; empty lines are dropped below.
    if (nl == std::string::npos) nl = text.size();
    if (nl > start) rules.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return rules;
}

void store_rules(const std::vector<std::string>& rules) {
  std::string text;
  for (const auto& r : rules) text += r + "\n";
  write_file_atomic(kSimQoSRules, text);
}

std::string rule_name(const std::string& rule) { return rule.substr(0, rule.find(';')); }

int find_rule(const std::vector<std::string>& rules, const std::string& name) {
  for (std::size_t i = 0; i < rules.size(); ++i)
    if (rule_name(rules[i]) == name) return static_cast<int>(i);
  return -1;
}

// A rule's fields keep ';' and line breaks out of the list's own form.
std::string field(std::string v) {
  for (char& c : v)
    if (c == ';' || c == '\n' || c == '\r') c = ' ';
  return v;
}

std::string new_rule(const Form& f) {
  std::string name = field(f.get("name")), priority = field(f.get("priority"));
  std::string category = f.get("category");
  // MacSelect is looked at before the category, so a device rule results whatever category came
  // with it. A category other than "2" falls through to an apps rule.
  if (f.get("MacSelect") == "on") {
    std::string mac;
    for (int i = 1; i <= 6; ++i) {
      // Appended piece by piece: "literal" + string trips a false -Wrestrict in GCC 12 at -O3.
      if (i > 1) mac += ':';
      mac += field(f.get("mac" + std::to_string(i)));
    }
    return name + ";device;" + priority + ";" + mac + ";" + field(f.get("dev_name"));
  }
  if (category == "2") return name + ";lan;" + priority + ";" + field(f.get("port_num"));
  return name + ";apps;" + priority + ";" + field(f.get("protocol")) + ";" + field(f.get("port_start")) + ";" +
         field(f.get("port_end"));
}

int qos_serv(const Form& f) {
  std::vector<std::string> rules = load_rules();
  // The name goes through field() as it did when the rule was stored: "a;b" is kept as "a b" and
  // would not be found under its raw form.
  int at = find_rule(rules, field(f.get("name")));
  if (f.get("add_edit") == "edit") {
    if (at < 0) return kInvalid;
    std::string rule = rules[static_cast<std::size_t>(at)];
    // An edit swaps the priority alone. For "web;apps;1;TCP;80;80" the marks are at 3, 8 and 10,
    // so priority 3 gives "web;apps;" + "3" + ";TCP;80;80".
    std::size_t p1 = rule.find(';'), p2 = rule.find(';', p1 + 1), p3 = rule.find(';', p2 + 1);
    rules[static_cast<std::size_t>(at)] = rule.substr(0, p2 + 1) + field(f.get("priority")) +
                                          (p3 == std::string::npos ? "" : rule.substr(p3));
  } else {
    // Names identify rules for edit and delete, so an add needs one that is neither empty nor
    // taken.
    if (at >= 0 || f.get("name").empty()) return kInvalid;
    rules.push_back(new_rule(f));
  }
  store_rules(rules);
  return kDone;
}

int qos_rule_tab(const Form& f) {
  std::vector<std::string> rules = load_rules();
  int at = find_rule(rules, field(f.get("ruleName")));
  // delete_qos just has to be non-empty; its value is not compared with anything.
  if (f.get("delete_qos").empty() || at < 0) return kInvalid;
  rules.erase(rules.begin() + at);
  store_rules(rules);
  return kDone;
}

// The answer and, for the list, the rules after it.
std::string serve(const Request& r) {
  if (r.page_id != kPageId) return std::to_string(kRefused) + "\n";
  if (!r.length_ok) return std::to_string(kInvalid) + "\n";
  Form form = parse_form(r.body);
  if (r.path == "/qos_serv.cgi") return std::to_string(qos_serv(form)) + "\n";
  if (r.path == "/qos_rule_tab.cgi") return std::to_string(qos_rule_tab(form)) + "\n";
  if (r.path == "/qos_rules.cgi") {
    std::string answer = "0\n";
    for (const auto& rule : load_rules()) answer += rule + "\n";
    return answer;
  }
  return std::to_string(kUnknownForm) + "\n";
}

void signal_requester() {
  std::string pid_text = read_text("/var/run/plind.pid");
  int pid = std::atoi(pid_text.c_str());
  // Text that is no number gives 0, and to kill() 0 and negative numbers mean process groups, so
  // those and pid 1 are left out.
  if (pid > 1) platform_kill(pid, SIGILL);
}

void sleep_real_seconds(long seconds) {
  timespec ts{static_cast<time_t>(seconds), 0};
  // An interrupted nanosleep puts the remaining time back in ts, so the loop sleeps the rest and
  // not the full time again.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

}  // namespace

void webserver_write_pid_file() { write_file_atomic("/var/run/httpd.pid", std::to_string(getpid()) + "\n"); }

void webserver_handle_handoff() {
  char mode[32];
  sim_setting("httpd_handoff", mode, sizeof mode);
  if (std::strcmp(mode, "silent") == 0) {
    sim_event("httpd SIGILL ignored");
    return;
  }
  // The wait comes before the request file is read, so what gets served is the file's content
  // after the delay.
  if (std::strcmp(mode, "slow") == 0) sleep_real_seconds(sim_setting_long("httpd_delay", 8));
  Request request = parse_request(read_text(kRequestFile));
  // Another requester still gets a 401 in the answer file but no signal.
  bool from_plind = zeloNvramConfig_match("local_httpd_request_pid", "upnpd");
  std::string answer = from_plind ? serve(request) : std::to_string(kRefused) + "\n";
  write_file_atomic(kAnswerFile, answer);
  sim_event("httpd SIGILL %s -> %.*s", request.path.c_str(), static_cast<int>(answer.find('\n')), answer.c_str());
  if (from_plind) signal_requester();
}
