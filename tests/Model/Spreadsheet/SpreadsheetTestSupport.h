#pragma once

// Small helpers shared by the spreadsheet file tests.

#include "Model/Spreadsheet/Workbook.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <string>

inline QByteArray FileBytes(const QString& AFileName)
{
    QFile File(AFileName);
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << AFileName.toStdString();
    return File.readAll();
}

inline void WriteFile(const QString& AFileName, const QByteArray& ABytes)
{
    QFile File(AFileName);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    ASSERT_EQ(File.write(ABytes), ABytes.size());
}

// The message of the ESpreadsheet that ARun raises; a test failure when it raises nothing.
inline std::string ErrorOf(const std::function<void()>& ARun)
{
    try
    {
        ARun();
    }
    catch (const ESpreadsheet& E)
    {
        return E.what();
    }
    ADD_FAILURE() << "no ESpreadsheet";
    return {};
}
