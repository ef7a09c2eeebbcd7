#pragma once

// Small files that tests write into a temporary folder.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Writes the bytes to the named file in the folder and returns its path.
inline QString WriteFile(const QTemporaryDir& ADir, const char* AName, const QByteArray& AContent)
{
    const QString path = ADir.filePath(AName);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(AContent);
    return path;
}
