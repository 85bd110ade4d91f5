#include "config/app_context.h"

#include <gtest/gtest.h>

TEST(AssetServerTest, Placeholder) { SUCCEED(); }
