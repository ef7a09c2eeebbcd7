/*
 * Runs tests that need no Qt application object.
 */
#include "LeakCheckAtExit.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    CheckLeaksWhenAlone();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
