#pragma once

// Shared by the eigenvalue tests: data sets with exactly known eigenvalues and documents read
// from file text.

#include "Mathematik/Linear.h"
#include "Model/Orientierung/PlotInfoEigenwerte.h"

#include <QBuffer>

#include <string>

// Lines along the three axes: the tensor is diagonal, so its eigenvalues are the shares of each
// direction exactly (vertical, north, east).
inline TLinearList AxisLines(int AVertical, int ANorth, int AEast)
{
    TLinearList result;
    result.insert(result.end(), AVertical, TLinear::Create(0, 90));
    result.insert(result.end(), ANorth, TLinear::Create(0, 0));
    result.insert(result.end(), AEast, TLinear::Create(90, 0));
    return result;
}

// A file of that version with the byte-order mark.
inline QByteArray EwdFile(const char* AVersion, const std::string& ABody)
{
    return QByteArray("\xEF\xBB\xBF\"") + AVersion + "\";" + QByteArray::fromStdString(ABody);
}

// The document object with the given scale properties and root content.
inline std::string EwdDocument(const std::string& AScale, const std::string& AData)
{
    return "<TPlotInfoEigenwerte;" + AScale + "{AutoFit;0;}{ShowNumbers;0;}<Data;" + AData + ">>";
}

inline void LoadEwd(TPlotInfoEigenwerte& ADocument, const QByteArray& ABytes)
{
    ADocument.LoadFromBytes(ABytes);
}

inline QByteArray SaveEwd(TPlotInfoEigenwerte& ADocument)
{
    return ADocument.SaveToBytes();
}
