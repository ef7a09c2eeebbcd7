#pragma once

// Small helpers shared by the spreadsheet file tests.

#include "Model/Spreadsheet/Workbook.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Value types print as their names, not as the character of their number.
inline void PrintTo(TValueType AType, std::ostream* AStream)
{
    static const char* const CNames[] = {"vtPlain",   "vtDate",  "vtTime",   "vtDuration",
                                         "vtBoolean", "vtError", "vtPercent"};
    *AStream << (AType <= vtPercent ? CNames[AType] : "?");
}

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

// Line ends and tabs as a file may hold them raw or as character references, and what an XML
// reader makes of them in a text and in an attribute value: a raw CR LF or CR alone is one LF, and
// in a value every raw tab, LF and CR a space; a reference is the character it names.
struct TXmlLineEndCase
{
    const char* Name;
    std::string Stored;
    std::string InText;
    std::string InValue;
};

inline const std::vector<TXmlLineEndCase>& XmlLineEndCases()
{
    static const std::vector<TXmlLineEndCase> Cases{
        {"raw CR LF", "a\r\nb", "a\nb", "a b"},
        {"raw CR alone", "c\rd", "c\nd", "c d"},
        {"raw LF", "e\nf", "e\nf", "e f"},
        {"raw CR before CR LF", "g\r\r\nh", "g\n\nh", "g  h"},
        {"raw tab", "i\tj", "i\tj", "i j"},
        {"raw CR at the end", "k\r", "k\n", "k "},
        {"escaped CR LF", "l&#13;&#10;m", "l\r\nm", "l\r\nm"},
        {"escaped CR before a raw LF", "n&#13;\no", "n\r\no", "n\r o"},
        {"escaped tab and CR in hexadecimal", "p&#9;q&#xD;", "p\tq\r", "p\tq\r"},
    };
    return Cases;
}
