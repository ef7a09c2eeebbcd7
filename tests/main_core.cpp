#include "Model/Spreadsheet/SpreadsheetFile.h"
#include "LeakCheckAtExit.h"
#include "TestFixtures.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// The model layer uses QtGui (images, colours, fonts), which needs a GUI application object.
int main(int argc, char** argv)
{
    CheckLeaksWhenAlone();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The tests run from a folder of their own, not beside the .xls reading helper.
    SetXlsReaderProgram(QStringLiteral(VLT_XLSREAD));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
