#include <QGuiApplication>
#include <gtest/gtest.h>

// The model layer uses QtGui (images, colours, fonts), which needs a GUI application object.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
