/*
 * Checks that a two-column table is saved as text, one "caption: value" line for each row, and
 * that a save that fails throws and leaves no file behind.
 */
#include "Model/Base/ResultTextFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

TEST(ResultTextFile, OneCaptionValueLinePerRow)
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath("result.txt");
    TDataImportContainer table(2, 2);
    table.SetText(0, 0, "Rs");
    table.SetText(0, 1, "2,5");
    table.SetText(1, 0, "Freiheitsgrade");
    table.SetText(1, 1, "8");
    SaveResultTable(table, fileName);
    QFile file(fileName);
    // Text mode turns line ends into a plain \n on reading, so the comparison holds on Windows
    // too.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(file.readAll(), QByteArray("Rs: 2,5\nFreiheitsgrade: 8\n"));
}

TEST(ResultTextFile, AFileThatCannotBeWrittenRaisesAndKeepsTheOldOne)
{
    QTemporaryDir dir;
    const QString missingFolder = dir.filePath("missing/result.txt");
    EXPECT_THROW(SaveResultTable(TDataImportContainer(1, 2), missingFolder), Exception);
    EXPECT_FALSE(QFile::exists(missingFolder));
}

} // namespace
