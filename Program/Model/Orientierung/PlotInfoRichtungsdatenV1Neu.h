#pragma once

// Reads the orientation files of the program's first version (".tre", read only) into an
// orientation-data document, building the tree of groups, lists and layer settings that a ".od"
// file gives.
//
// The format is a stream of one-byte tokens (TPlotInfoToken) with values in decimal text: a
// number runs up to the byte 2, a string is its length, that many bytes and a 2; every property
// ends with the byte 1 and every object with the byte 19. Reading goes through the document's
// ordinary operations, so the views hear of every node added; the recomputation of statistics,
// grid and contours is held back until the end, and each list's values arrive in one change.
//
// Damaged files end in an exception, and the document gets back what it held before. Lengths and
// counts are checked against the bytes left before anything is taken by them, and names are read
// as UTF-8, or as Windows-1252 where they are no UTF-8.

#include "Mathematik/Object.h"

#include <QString>

#include <cstdint>

class QIODevice;
class TPlotInfoRichtungsdatenv3;

enum TPlotInfoToken : int
{
    pitError = 0,
    pitEndOfProperty = 1,
    pitEndOfValue = 2,
    pitDiagramm = 3,
    pitStatistik = 4,
    pitDaten = 5,
    pitCluster = 6,
    pitLocation = 7,
    pitLinear = 8,
    pitPlane = 9,
    pitRenderItem = 10,
    pitText = 11,
    pitRIColor = 12,
    pitChecked = 13,
    pitRIWidth = 14,
    pitRISymbol = 15,
    pitRISymbolSize = 16,
    pitLinearValue = 17,
    pitRIActive = 18,
    pitNodeInfoComplete = 19,
    pitRITextColor = 20,
    pitDataType = 21,
    pitKonfidenz = 22,
    pitKalottenMode = 23,
    pitKalottenGroesse = 24,
    pitIsolinien = 25,
    pitIsolinienMode = 26,
    pitIsolinienGrenzwert = 27
};

class TPlotInfoRichtungsDatenV1Neu : public TObject
{
public:
    // The document is lent and must outlive the reader.
    explicit TPlotInfoRichtungsDatenV1Neu(TPlotInfoRichtungsdatenv3* APlotInfo);

    const char* ClassName() const override { return "TPlotInfoRichtungsDatenV1Neu"; }

    TPlotInfoRichtungsdatenv3* PlotInfo() const { return FPlotInfo; }

    // A file that cannot be opened or read, or is no regular file, raises EPlotInfoFileError and
    // leaves the document as it was; a damaged one raises EPlotInfoFileError naming the file, and
    // the document is left as it was too.
    void LoadFromFile(const QString& AFileName);
    // Resets the document, then reads the stream from its position to its end; when that fails,
    // the document gets back what it held before.
    void LoadFromStream(QIODevice& AStream);

private:
    TPlotInfoRichtungsdatenv3* FPlotInfo;
};
