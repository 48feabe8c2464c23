#pragma once
// Reply composition: which action a request asks for, the GET and SET
// flows, and the HTTP reply that carries the expanded body.
#include <cstddef>

#include "engine_state.h"
#include "vocabulary.h"

inline constexpr std::size_t kSetResponseBufSize = 2048;

// Three-digit response code of the reply being built ("000", "401", ...).
extern char statusError[kResponseCodeTextSize];
// A SET reply body is assembled here.
extern char setResponseBuf[kSetResponseBufSize];
// Action id of the last SET, or -1 after a GET.
extern int prev_setfunIndex;
extern int firmware_upgrade_succesfully;
// 5 GHz band asked for by Get5GBandChannelInfo: 0 "5G-1", 1 "5G-2".
extern int sa_5GBandIndex;

void sa_clearResponseCode();

// 0 when a reply was sent, -1 when sending failed, 1 when a special argument
// ended the request without a reply, or a response code of 401 or more when
// nothing was sent.
int sa_processResponse(int service, const char* request, int sock, int request_len, unsigned int client_addr);

// The action sa_processResponse takes for this request: the first of the
// service's actions, in test order, whose name occurs in it; -1 for none.
int sa_selectAction(int service, const char* request);

// Calls fn with each action the service accepts, in test order, and whether
// it is a read (GET); nothing for a number outside 0..9. Lets tools list the
// API from these tables.
void sa_forEachServiceAction(int service, void (*fn)(int action, bool read, void* ctx), void* ctx);

// 1 when the name of the action or keyword id (cut to 99 characters) occurs
// in the request without regard to case.
int sa_findKeyword(const char* request, int id);

// Expands tmpl and sends it with its HTTP header in one send: 0, or -1.
// A SOAPLogin reply whose code is a session slot carries the session cookie.
int sa_ResponseXML(long limit, const char* tmpl, int sock, int code);

// The reply that carries only the response code.
int sa_sendErrorReply(int sock, int code);
