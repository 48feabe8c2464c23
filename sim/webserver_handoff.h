#pragma once
// The simulated web server's side of plind's hand-off: on SIGILL it reads
// "/tmp/tmp_http_request.txt", runs the QoS form handler the request names,
// writes its answer to "/tmp/tmp_upnp_sa_response.txt" (a number on the
// first line; the rule list follows for "/qos_rules.cgi") and sends SIGILL
// back to the requester named by "local_httpd_request_pid" ("upnpd" is
// plind, whose pid is in "/var/run/plind.pid").
//
// QoS rules live in "/sim/qos_rules", one per line, so they survive a
// restart of the web server and a reboot of the sim:
//   "NAME;apps;PRIORITY;PROTOCOL;PORT_START;PORT_END"  (AddQoSRule)
//   "NAME;device;PRIORITY;MAC;DEVICE_NAME"            (AddQoSRuleByMAC)
//   "NAME;lan;PRIORITY;PORT"                           (AddQoSRuleByEthernetPort)
// Answers: 0 done; 401 a request for another page id or from an unknown
// requester; 501 an unknown form; 702 a rule that does not exist (edit,
// delete), a rule name taken (add), or a body whose length is not the
// Content-length.
//
// Sim setting "httpd_handoff": "silent" never answers; "slow" answers after
// "httpd_delay" real seconds (default 8), when plind has stopped waiting.
// Each request is an event line "httpd SIGILL <path> -> <answer>".

inline constexpr const char* kSimQoSRules = "/sim/qos_rules";

// Writes "/var/run/httpd.pid".
void webserver_write_pid_file();
// Serves one hand-off request.
void webserver_handle_handoff();
