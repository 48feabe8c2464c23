#pragma once
// Request boundaries for change checks. A daemon opens a RequestScope where
// it starts a request and the scope's end ends it. Checks that guard a kept
// copy of an outside file (a stat to see whether it changed) ask a
// OncePerRequest whether they are due: within one request only the first
// time, outside any request every time. So a process that never opens a
// scope (tools, tests calling the platform directly) checks at every call,
// and a file changed between two requests is seen by the second one. A
// change made while one request is being served may be seen only by the
// next request.

class RequestScope {
 public:
  RequestScope();
  ~RequestScope();
  RequestScope(const RequestScope&) = delete;
  RequestScope& operator=(const RequestScope&) = delete;

 private:
  unsigned long outer_;
};

// True while a RequestScope is open.
bool serving_request();

class OncePerRequest {
 public:
  // True when the guarded check is to run now.
  bool due();

 private:
  unsigned long checked_in_ = 0;  // the request it last ran in
};
