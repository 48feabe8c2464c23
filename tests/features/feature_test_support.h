#pragma once
// Calling a feature handler the way template expansion does: a fresh value
// buffer and the response code of a reply that has not failed yet.
#include <string>

#include "api/response.h"
#include "api/value_handler.h"
#include "common/strutil.h"

namespace feature_test {

struct Result {
  std::string value;
  std::string code;  // the reply's ResponseCode after the handler
};

inline Result run(ValueHandler handler, const char* arg0 = "", const char* arg1 = nullptr) {
  static char value[kValueBufferSize];
  value[0] = '\0';
  copy_text(statusError, sizeof statusError, "000");
  HandlerArgs args{};
  copy_text(args[0], sizeof args[0], arg0);
  if (arg1) copy_text(args[1], sizeof args[1], arg1);
  handler(arg1 ? 2 : 1, args, value);
  return {value, statusError};
}

}  // namespace feature_test
