// Reply templates expanded with hostile store values. The input sets store
// keys and picks a template: byte 0 selects the template; then records of
// two bytes of key number (into the factory defaults' keys, in key order),
// one byte of length and that many value bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/reply_templates.h"
#include "api/response.h"
#include "api/template_expand.h"
#include "common/nvram.h"
#include "daemon_setup.h"
#include "frame/reply_out.h"
#include "frame/routing.h"
#include "fuzz_router.h"

namespace {

std::vector<const char*> g_templates;
std::vector<std::string> g_keys;
std::vector<std::pair<std::string, std::string>> g_defaults;

void collect_key(std::string_view key, std::string_view value, void*) {
  g_keys.emplace_back(key);
  g_defaults.emplace_back(key, value);
}

void restore(const std::string& key) {
  for (const auto& [k, v] : g_defaults)
    if (k == key) zeloNvramConfig_set(k.c_str(), v.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::make_daemon();
  for (int service = 0; service < 10; ++service)
    for (std::int32_t action = 0; action < 198; ++action)
      if (const char* body = sa_replyTemplate(service, action)) g_templates.push_back(body);
  g_templates.push_back(soap_errorCodeOnly_httpBody);
  nvram::for_each(collect_key, nullptr);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || g_templates.empty() || g_keys.empty()) return 0;
  const char* tmpl = g_templates[data[0] % g_templates.size()];
  std::vector<std::string> changed;
  for (std::size_t at = 1; at + 3 <= size;) {
    std::size_t key = (std::size_t{data[at]} << 8 | data[at + 1]) % g_keys.size();
    std::size_t len = data[at + 2];
    at += 3;
    if (len > size - at) len = size - at;
    std::string value(reinterpret_cast<const char*>(data + at), len);
    at += len;
    // The store keeps NUL-terminated values.
    value.resize(value.find('\0') == std::string::npos ? value.size() : value.find('\0'));
    if (zeloNvramConfig_set(g_keys[key].c_str(), value.c_str()) == 0) changed.push_back(g_keys[key]);
  }
  fuzz::Replies replies;
  upnp_set_reply_capture(fuzz::Replies::collect, &replies);
  sa_ResponseXML(kExpandLimit, tmpl, kNoSocket, 0);
  upnp_set_reply_capture(nullptr, nullptr);
  for (const std::string& key : changed) restore(key);
  fuzz::trim_event_log();
  return 0;
}
