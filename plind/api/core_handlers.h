#pragma once
// The value handlers of the expansion machinery itself.
#include <array>

#include "credentials.h"
#include "value_handler.h"

// Slot 0 names an argument (or a keyword id in decimal); the value of the
// first web-server argument entry with that keyword.
int getUserSettings(int argc, HandlerArgs& args, char* value);
// The three-digit response code of the reply being built.
int sa_response_code(int argc, HandlerArgs& args, char* value);
// The service URN of the request.
int sa_service_type(int argc, HandlerArgs& args, char* value);

// The value handlers of the API core (expansion, login questions), for the
// registry the composition root assembles.
inline constexpr std::array<ValueHandlerRow, 5> kCoreValueHandlers{{
    {"getUserSettings", getUserSettings},
    {"sa_response_code", sa_response_code},
    {"sa_service_type", sa_service_type},
    {"security_question1", security_question1},
    {"security_question2", security_question2},
}};
