#pragma once

// Driving the digitising windows of the strain analysis in tests: a photograph on disk, clicks on
// a pane, and documents written as files.

#include "LocaleGuard.h"
#include "Model/Base/PlotInfoBase.h"
#include "UI/Base/DrawGrid.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

// A plain picture written as PNG into the folder; its file name.
inline QString WritePicture(const QTemporaryDir& ADir, const char* AName = "photo.png", int AWidth = 200,
                            int AHeight = 150)
{
    QImage picture(AWidth, AHeight, QImage::Format_RGB32);
    picture.fill(QColor(0xC0, 0xC0, 0xC0));
    const QString fileName = ADir.filePath(QString::fromLatin1(AName));
    picture.save(fileName);
    return fileName;
}

inline QImage PlainPicture(int AWidth = 200, int AHeight = 150)
{
    QImage picture(AWidth, AHeight, QImage::Format_RGB32);
    picture.fill(QColor(0xC0, 0xC0, 0xC0));
    return picture;
}

// A press of the button at the point, as the panes react to presses.
inline void Press(QWidget* AWidget, QPoint APos, Qt::MouseButton AButton = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(APos), AWidget->mapToGlobal(QPointF(APos)), AButton, AButton,
                      Qt::NoModifier);
    QApplication::sendEvent(AWidget, &event);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(APos), AWidget->mapToGlobal(QPointF(APos)), AButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(AWidget, &release);
}

inline void Move(QWidget* AWidget, QPoint APos)
{
    QMouseEvent event(QEvent::MouseMove, QPointF(APos), AWidget->mapToGlobal(QPointF(APos)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(AWidget, &event);
}

inline QString SaveDocument(TPlotInfoBase& ADocument, const QTemporaryDir& ADir, const char* AName)
{
    const QString fileName = ADir.filePath(QString::fromLatin1(AName));
    ADocument.SaveToFile(fileName);
    return fileName;
}

// The text of a file, as bytes; empty when it cannot be read.
inline QByteArray FileBytes(const QString& APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The notation of one interface language (German: ",", English: "."), in force while this lives,
// with a number typed in the other one and what the grids say when they refuse it.
struct TOtherNotation
{
    explicit TOtherNotation(const std::string& ALanguage)
        : German(ALanguage == "de"), Guard(German ? GermanLocale() : QLocale(QLocale::English, QLocale::UnitedStates)),
          Wrong(German ? "4.9" : "4,9"), Right(German ? "4,9" : "4.9"),
          Rule(German ? QStringLiteral("Hier wird eine Zahl erwartet, etwa 2,5.")
                      : QStringLiteral("A number is expected here, e.g. 2.5."))
    {
    }

    bool German;
    TLocaleGuard Guard;
    const char* Wrong;
    const char* Right;
    QString Rule;
};

// The cursor stays on the cell, the reason (ARule, by default that a number is expected) is shown
// at it and the editor's text is selected.
inline void ExpectRefusedInCell(TDrawGrid& AGrid, int ACol, int ARow, const TOtherNotation& ANotation,
                                const QString& ARule = {})
{
    EXPECT_EQ(std::make_pair(AGrid.Col(), AGrid.Row()), std::make_pair(ACol, ARow)) << "the cursor stays";
    ASSERT_NE(AGrid.RefusalNote(), nullptr) << "the reason is shown";
    EXPECT_EQ(AGrid.RefusalNote()->text(), ARule.isEmpty() ? ANotation.Rule : ARule);
    auto* editor = qobject_cast<QLineEdit*>(AGrid.Editor());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->selectedText(), QString::fromLatin1(ANotation.Wrong));
}
