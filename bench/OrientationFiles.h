#pragma once

// Orientation files of many lines for the benchmarks, written once per count into a folder that
// lives as long as the benchmark program: an ".od" document of one line list with three contour
// levels, and a Strixel ".lin" of the same lines. The lines are as measured with a compass (whole
// degrees and tenths): two clusters and a girdle, so that the contours have shape. The same
// lines for the same count.

#include "Mathematik/IsolinienManager.h"
#include "Mathematik/Linear.h"
#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

inline TLinearList CompassLines(std::int64_t ACount)
{
    TLinearList values;
    values.reserve(static_cast<std::size_t>(ACount));
    for (std::int64_t i = 0; i < ACount; ++i)
    {
        const double alpha = (i % 3 == 0) ? (i * 7919 % 3600) / 10.0 : 120 + (i * 31 % 400) / 10.0;
        const double phi = (i % 3 == 0) ? (i * 13 % 100) / 10.0 : 30 + (i * 17 % 300) / 10.0;
        values.push_back(TLinear::Create(alpha, phi));
    }
    return values;
}

inline QTemporaryDir& OrientationFilesFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// AText written to the file AName in the folder; empty when it cannot be written.
inline QString WrittenFile(const QString& AName, const std::string& AText)
{
    const QString fileName = OrientationFilesFolder().filePath(AName);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(AText.data(), qint64(AText.size())) != qint64(AText.size()))
        return {};
    return fileName;
}

// The file AMake writes for ACount, made once per count. A file that could not be written (an
// empty name) is tried again next time.
template <class TMake>
QString FileOncePerCount(std::map<std::int64_t, QString>& AFiles, std::int64_t ACount, TMake AMake)
{
    if (const auto found = AFiles.find(ACount); found != AFiles.end())
        return found->second;
    const QString fileName = AMake();
    return fileName.isEmpty() ? fileName : AFiles.emplace(ACount, fileName).first->second;
}

// The ".od" document of ACount compass lines, its contour levels shown.
inline QString OrientationDocumentFile(std::int64_t ACount)
{
    static std::map<std::int64_t, QString> files;
    return FileOncePerCount(files, ACount,
                            [ACount]
                            {
                                TPlotInfoRichtungsdatenv3 document;
                                auto list = TBaseNode::Create<TRDLinearNode>();
                                list->SetValues(CompassLines(ACount));
                                document.AddNode(nullptr, std::move(list));
                                for (int i = 0; i < 3; ++i)
                                    document.IsolinienManager()->AddIsoline();
                                const QString fileName =
                                    OrientationFilesFolder().filePath(QStringLiteral("lines-%1.od").arg(ACount));
                                document.SaveToFile(fileName);
                                return fileName;
                            });
}

// The Strixel line file of the same lines: a title, then "azimuth,dip" per line.
inline QString StrixelLineFile(std::int64_t ACount)
{
    static std::map<std::int64_t, QString> files;
    return FileOncePerCount(files, ACount,
                            [ACount]
                            {
                                std::string text = "Lineation, compass readings\r\n";
                                char line[32];
                                for (const TLinear& value : CompassLines(ACount))
                                {
                                    const int length =
                                        std::snprintf(line, sizeof line, "%.1f,%.1f\r\n", value.Alpha(), value.Phi());
                                    text.append(line, static_cast<std::size_t>(length));
                                }
                                return WrittenFile(QStringLiteral("lines-%1.lin").arg(ACount), text);
                            });
}

// A CIS K40 export of the same lines as axes (bearing, latitude), in one point set.
inline QString CisK40File(std::int64_t ACount)
{
    static std::map<std::int64_t, QString> files;
    return FileOncePerCount(files, ACount,
                            [ACount]
                            {
                                std::string text = "[pointset]\r\nname=Probe\r\nselected=TRUE\r\n";
                                char line[80];
                                std::int64_t index = 0;
                                for (const TLinear& value : CompassLines(ACount))
                                {
                                    const int length =
                                        std::snprintf(line, sizeof line, "%d %d %.1f %.1f %.1f 210 3 2\r\n",
                                                      static_cast<int>(index % 1000), static_cast<int>(index / 1000),
                                                      value.Alpha(), value.Phi(), 90 - value.Phi());
                                    text.append(line, static_cast<std::size_t>(length));
                                    ++index;
                                }
                                return WrittenFile(QStringLiteral("axes-%1.dat").arg(ACount), text);
                            });
}

// The file of an empty orientation-data document with ACount times AItem placed right after the
// opening of the root AObjectStart (its name and "Checked" property): the file is written here, not
// by the code whose load is measured.
inline QByteArray OrientationFileWithItems(const QByteArray& AObjectStart, const QByteArray& AItem, std::int64_t ACount)
{
    TPlotInfoRichtungsdatenv3 document;
    const QByteArray bytes = document.SaveToBytes();
    const qsizetype at = bytes.indexOf(AObjectStart) + AObjectStart.size();
    QByteArray result = bytes.left(at);
    result.reserve(bytes.size() + AItem.size() * ACount);
    for (std::int64_t i = 0; i < ACount; ++i)
        result += AItem;
    return result + bytes.mid(at);
}

// The ".od" document of ACount empty groups side by side in the data root.
inline QByteArray SiblingFoldersBytes(std::int64_t ACount)
{
    return OrientationFileWithItems("<TRDDatenNode;{Checked;1;}", "<TRDFolderNode;{Checked;1;}{Text;\"F\";}>", ACount);
}

inline QString SiblingFoldersFile(std::int64_t ACount)
{
    static std::map<std::int64_t, QString> files;
    return FileOncePerCount(files, ACount,
                            [ACount]
                            {
                                const QByteArray bytes = SiblingFoldersBytes(ACount);
                                return WrittenFile(QStringLiteral("folders-%1.od").arg(ACount),
                                                   std::string(bytes.constData(), std::size_t(bytes.size())));
                            });
}
