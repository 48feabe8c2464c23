#pragma once
// The speed test: plind starts and stops the router's speed-test programs
// ("ookla" measures, "speedtest" resets), which report progress and results
// in configuration keys and in "/tmp/speedtest_result.log". The service's
// configuration URL and the host of the reachability check are the keys
// "speedtest_config_url" and "speedtest_host"; both reach the programs as
// arguments, never through a shell.
#include <array>
#include "api/value_handler.h"

// What the last start request reported: NewErrorCode for the first
// generation of the actions, ooklaStatus for the second. Each keeps its
// value until a request changes it.
extern int NewErrorCode;
extern int ooklaStatus;

// SetOOKLASpeedTestStart and SetOOKLASpeedTestStart2 (the action id);
// flag: the "Action" argument was non-zero. 0, or 501 when the service can't
// be reached or a first-generation test was stopped.
int sa_speedTestStart(int action, bool flag);
// The "Action" argument clears NewErrorCode when it is extracted.
void sa_speedTestClearError();

void speedtest_start();
void speedtest_stop();

int aQoS_GetOOKLASpeedTestResult_Uplink(int argc, HandlerArgs& args, char* value);
int aQoS_GetOOKLASpeedTestResult_Downlink(int argc, HandlerArgs& args, char* value);
int aQoS_GetOOKLASpeedTestResult_LastUplink(int argc, HandlerArgs& args, char* value);
int aQoS_GetOOKLASpeedTestResult_LastDownlink(int argc, HandlerArgs& args, char* value);
int aQoS_GetOOKLASpeedTestResult_AveragePing(int argc, HandlerArgs& args, char* value);
int aQoS_SetOOKLASpeedTestStart_ErrorCode(int argc, HandlerArgs& args, char* value);
int aQoS_SetOOKLASpeedTestStart_Status(int argc, HandlerArgs& args, char* value);
// The ResponseCode of both result actions: "1" running, "0" stopped or
// done, "2" no result yet.
int getOOKLASpeedTestResult_ErrorCode(int argc, HandlerArgs& args, char* value);

// This module's rows of the template registry, in the registry's order.
inline constexpr std::array<ValueHandlerRow, 8> kSpeedTestValueHandlers{{
    {"aQoS_GetOOKLASpeedTestResult_Uplink", aQoS_GetOOKLASpeedTestResult_Uplink},
    {"aQoS_GetOOKLASpeedTestResult_Downlink", aQoS_GetOOKLASpeedTestResult_Downlink},
    {"aQoS_SetOOKLASpeedTestStart_ErrorCode", aQoS_SetOOKLASpeedTestStart_ErrorCode},
    {"getOOKLASpeedTestResult_ErrorCode", getOOKLASpeedTestResult_ErrorCode},
    {"aQoS_GetOOKLASpeedTestResult_AveragePing", aQoS_GetOOKLASpeedTestResult_AveragePing},
    {"aQoS_SetOOKLASpeedTestStart_Status", aQoS_SetOOKLASpeedTestStart_Status},
    {"aQoS_GetOOKLASpeedTestResult_LastUplink", aQoS_GetOOKLASpeedTestResult_LastUplink},
    {"aQoS_GetOOKLASpeedTestResult_LastDownlink", aQoS_GetOOKLASpeedTestResult_LastDownlink},
}};

inline constexpr const char* kSpeedTestResultLog = "/tmp/speedtest_result.log";
