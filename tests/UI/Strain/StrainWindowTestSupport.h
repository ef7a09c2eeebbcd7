#pragma once

// Driving the digitising windows of the strain analysis in tests: a photograph on disk, clicks on
// a pane, and documents written as files.

#include "Model/Base/PlotInfoBase.h"

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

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
