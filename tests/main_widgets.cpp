#include "UI/Base/VltApplication.h"

#include <gtest/gtest.h>

// The program's own application object, so that tests see exceptions handled as the program does.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TVltApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
