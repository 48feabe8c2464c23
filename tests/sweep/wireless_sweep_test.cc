// The sweep over WLANConfiguration: the radios, guest networks and schedules.
#include <gtest/gtest.h>

#include "api/vocabulary.h"
#include "sweep.h"

TEST(WirelessSweep, EveryActionAndArgumentAnswersSafely) { sweep::sweep_management(kServiceWLANConfiguration); }
