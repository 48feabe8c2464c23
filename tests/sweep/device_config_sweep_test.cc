// The sweep over DeviceConfig, the service with the most actions.
#include <gtest/gtest.h>

#include "api/vocabulary.h"
#include "sweep.h"

TEST(DeviceConfigSweep, EveryActionAndArgumentAnswersSafely) { sweep::sweep_management(kServiceDeviceConfig); }
