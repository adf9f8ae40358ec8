#include "core/RuvelloAudioProcessor.h"
#include <gtest/gtest.h>
TEST (Placeholder, Builds) { ruvello::RuvelloAudioProcessor p; EXPECT_EQ (p.getParameters().size(), 150); }
