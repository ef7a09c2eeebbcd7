// The angles of an axis that a strain file holds (the reference angle of Panozzo, Fry and Rf/phi
// and the rotation Theta of the Ri lines) as the windows show and use them: a file may hold an angle
// beyond -90..90 (written by hand or elsewhere); the boxes, every computed angle, the result texts
// and the drawings show the direction the angle names, and opening the file changes nothing in it.

#include "Mathematik/DataImportContainer.h"
#include "Mathematik/Linear.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/PlotInfoBase.h"
#include "Model/Strain/PlotInfoFry.h"
#include "Model/Strain/PlotInfoPanozzo.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Strain/DlgEllipseInput.h"
#include "UI/Strain/DlgFry.h"
#include "UI/Strain/DlgPanozzo.h"
#include "UI/Strain/DlgRfPhi.h"

#include "TestFixtures.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

QByteArray ReadFile(const QString& AFileName)
{
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct TBaseAngleCase
{
    const char* Name;
    const char* Fixture;
    // A window with the fixture opened: the window and its document.
    std::function<std::pair<std::unique_ptr<TDlgBase>, TPlotInfoBase*>(const QString&)> Open;
};

template <class TWindow> std::pair<std::unique_ptr<TDlgBase>, TPlotInfoBase*> OpenIn(const QString& AFileName)
{
    auto* window = TDlgBase::CreateForm<TWindow>();
    window->PlotInfo()->LoadFromFile(AFileName);
    return {std::unique_ptr<TDlgBase>(window), window->PlotInfo()};
}

class BaseAngleShown : public testing::TestWithParam<TBaseAngleCase>
{
};

// An angle of 120° is the direction of -60°: the box showed 90 (its bound), and the reference
// line was drawn at 90° while the results used 120°.
TEST_P(BaseAngleShown, AnAngleBeyondTheBoxShowsItsDirection)
{
    const QString fixture = QStringLiteral(VLT_FIXTURES "/strain/") + QString::fromLatin1(GetParam().Fixture);
    auto [window, document] = GetParam().Open(fixture);
    auto* angle = window->findChild<QSpinBox*>(QStringLiteral("edBaseAngle"));
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->value(), -60);
    EXPECT_FALSE(document->DataIsUnsaved());
    // The file keeps its angle: the box showing it wrote nothing.
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved"));
    document->SaveToFile(saved);
    EXPECT_TRUE(ReadFile(saved).contains("{BaseAngle;120;}"));
}

const TBaseAngleCase CBaseAngleCases[] = {
    {"Panozzo", "base-angle-120.pan", OpenIn<TDlgPanozzo>},
    {"Fry", "base-angle-120.fry", OpenIn<TDlgFry>},
};

INSTANTIATE_TEST_SUITE_P(Windows, BaseAngleShown, testing::ValuesIn(CBaseAngleCases),
                         [](const testing::TestParamInfo<TBaseAngleCase>& AInfo) { return AInfo.param.Name; });

// --- one direction, two ways of writing it ---------------------------------------------------

// What the user meets of a document in its windows: the value of every spin box, the text of
// every label, the result table (as copied or saved), and the windows as drawn.
struct TShown
{
    std::map<std::string, int> Boxes;
    std::vector<std::string> Labels;
    std::vector<std::string> Results;
    std::vector<QImage> Pictures;
};

void AddWindow(TShown& AShown, QWidget& AWindow)
{
    for (const QSpinBox* box : AWindow.findChildren<QSpinBox*>())
        AShown.Boxes[box->objectName().toStdString()] = box->value();
    for (const QLabel* label : AWindow.findChildren<QLabel*>())
        AShown.Labels.push_back(label->objectName().toStdString() + ": " + label->text().toStdString());
    AShown.Pictures.push_back(AWindow.grab().toImage());
}

void AddResults(TShown& AShown, const TDataImportContainer& ATable)
{
    for (int row = 0; row < ATable.GetRowCount(); ++row)
        AShown.Results.push_back(std::string(ATable.GetText(row, 0)) + ": " + std::string(ATable.GetText(row, 1)));
}

struct TFoldCase
{
    const char* Name;
    // A file whose angle is written as "@ANGLE@".
    std::function<QByteArray()> File;
    // The angle beyond the range and the same direction within it, as the file writes them.
    QByteArray Beyond;
    QByteArray Within;
    // The box that shows the angle, and the direction it shows.
    const char* Box;
    int Shown;
    // Opens the file in its window (and companions) and collects what is shown; the document is
    // saved to ASaved.
    std::function<TShown(const QString& AFileName, const QString& ASaved)> Show;
};

QByteArray WithPlaceholder(QByteArray AFile, const QByteArray& AWritten)
{
    const qsizetype at = AFile.indexOf(AWritten);
    EXPECT_GE(at, 0) << AWritten.toStdString();
    return at < 0 ? AFile : AFile.replace(at, AWritten.size(), "@ANGLE@");
}

// Deterministic scatter for marker positions.
std::uint32_t NextRandom(std::uint32_t& AState)
{
    AState = AState * 1664525u + 1013904223u;
    return AState >> 8;
}

QByteArray FryFile()
{
    TPlotInfoFry document;
    std::uint32_t state = 7;
    // Markers spread wider than high: the calculated ellipse lies near the x axis.
    for (int i = 0; i < 40; ++i)
        document.Add(TFryMarker::Create(static_cast<int>(NextRandom(state) % 400),
                                        static_cast<int>(NextRandom(state) % 150), 3));
    EXPECT_TRUE(document.GetCalcEllipseIsValid());
    document.AddUserEllipse(TEllipseInfo::Create(20, 10, 100 * CDegToRad, TPoint{0, 0}));
    document.SetCalcEllipseShow(true);
    document.SetUserEllipseShow(true);
    document.SetBaseLineShow(true);
    return WithPlaceholder(document.SaveToBytes(), "{BaseAngle;0;}");
}

QByteArray PanozzoFile()
{
    TPlotInfoPanozzo document;
    // A rectangle turned by about 30 degrees.
    document.AddPolygon({{0, 0}, {87, 50}, {77, 67}, {-10, 17}, {0, 0}});
    return WithPlaceholder(document.SaveToBytes(), "{BaseAngle;0;}");
}

// Three digitised ellipses on a photograph and two Ri lines.
QByteArray RfPhiFile(double ABaseAngleRad)
{
    TPlotInfoRfPhi document;
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::white);
    document.LoadPicture(picture);
    document.SetBaseAngleRad(ABaseAngleRad);
    document.AddEllipse(TEllipseInfo::Create(30, 10, 0.5, TPoint{20, 20}));
    document.AddEllipse(TEllipseInfo::Create(12, 8, -1, TPoint{40, 10}));
    document.AddEllipse(TEllipseInfo::Create(20, 5, 1.2, TPoint{30, 30}));
    document.AddRiLine();
    document.AddRiLine();
    return document.SaveToBytes();
}

template <class TWindow> TShown ShowIn(const QString& AFileName, const QString& ASaved)
{
    std::unique_ptr<TWindow> window(TDlgBase::CreateForm<TWindow>());
    window->PlotInfo()->LoadFromFile(AFileName);
    TShown shown;
    AddWindow(shown, *window);
    AddResults(shown, *window->PlotInfo()->CreateDataImportContainer(LocaleFormatSettings()));
    window->PlotInfo()->SaveToFile(ASaved);
    return shown;
}

TShown ShowInRfPhi(const QString& AFileName, const QString& ASaved)
{
    TShown shown = ShowIn<TDlgRfPhi>(AFileName, ASaved);
    std::unique_ptr<TDlgRfPhi> window(TDlgBase::CreateForm<TDlgRfPhi>());
    window->PlotInfo()->LoadFromFile(AFileName);
    window->findChild<QAction*>(QStringLiteral("ActEllipseInput"))->trigger();
    EXPECT_NE(window->EllipseInputWindow(), nullptr);
    if (window->EllipseInputWindow() != nullptr)
        AddWindow(shown, *window->EllipseInputWindow());
    // The Ri curves as computed, point by point.
    for (std::int32_t i = 0; i < window->PlotInfo()->GetCountRiLines(); ++i)
        for (const TRfPhi& point : window->PlotInfo()->GetRiLineArray(i))
            shown.Results.push_back(QByteArray::number(point.Rf, 'g', 17).toStdString() + " " +
                                    QByteArray::number(point.Phi, 'g', 17).toStdString());
    return shown;
}

class AxisAngleFromFile : public testing::TestWithParam<TFoldCase>
{
};

// 120° and -60° name the same direction: a file holding either shows and computes the same. The
// Fry Theta read -125° beside a box of -60, the result tables said "Referenzwinkel 120°", and the
// Rf/phi Theta box stopped at 90 while the Ri lines were turned by 120°.
TEST_P(AxisAngleFromFile, ShowsAndComputesTheDirectionItNames)
{
    const TFoldCase& c = GetParam();
    const QByteArray file = c.File();
    QTemporaryDir beyondDir;
    QTemporaryDir withinDir;
    // The same file name in both: a window may show it.
    const QString beyond = beyondDir.filePath(QStringLiteral("angle"));
    const QString within = withinDir.filePath(QStringLiteral("angle"));
    {
        QFile out(beyond);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(file).replace("@ANGLE@", c.Beyond));
    }
    {
        QFile out(within);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(file).replace("@ANGLE@", c.Within));
    }
    const TShown fromBeyond = c.Show(beyond, beyondDir.filePath(QStringLiteral("saved")));
    const TShown fromWithin = c.Show(within, withinDir.filePath(QStringLiteral("saved")));
    EXPECT_EQ(fromBeyond.Boxes.at(c.Box), c.Shown);
    EXPECT_EQ(fromBeyond.Boxes, fromWithin.Boxes);
    EXPECT_EQ(fromBeyond.Labels, fromWithin.Labels);
    EXPECT_EQ(fromBeyond.Results, fromWithin.Results);
    ASSERT_EQ(fromBeyond.Pictures.size(), fromWithin.Pictures.size());
    for (std::size_t i = 0; i < fromBeyond.Pictures.size(); ++i)
        EXPECT_TRUE(fromBeyond.Pictures[i] == fromWithin.Pictures[i]) << "window " << i;
    // Every file keeps its angle as written.
    EXPECT_EQ(ReadFile(beyondDir.filePath(QStringLiteral("saved"))), ReadFile(beyond));
    EXPECT_EQ(ReadFile(withinDir.filePath(QStringLiteral("saved"))), ReadFile(within));
}

const TFoldCase CFoldCases[] = {
    {"FryReferenceAngle", FryFile, "{BaseAngle;120;}", "{BaseAngle;-60;}", "edBaseAngle", -60, ShowIn<TDlgFry>},
    {"PanozzoReferenceAngle", PanozzoFile, "{BaseAngle;120;}", "{BaseAngle;-60;}", "edBaseAngle", -60,
     ShowIn<TDlgPanozzo>},
    {"RfPhiTheta", [] { return WithPlaceholder(RfPhiFile(0.25), "{Theta;0;}"); }, "{Theta;120;}", "{Theta;-60;}",
     "edTheta", -60, ShowInRfPhi},
    {"RfPhiReferenceAngle", [] { return WithPlaceholder(RfPhiFile(0.25), "{BaseAngle;0.25;}"); },
     "{BaseAngle;" + QByteArray::number(120 * CDegToRad, 'g', 17) + ";}",
     "{BaseAngle;" + QByteArray::number(-60 * CDegToRad, 'g', 17) + ";}", "edBaseAngle", -60, ShowInRfPhi},
};

INSTANTIATE_TEST_SUITE_P(Documents, AxisAngleFromFile, testing::ValuesIn(CFoldCases),
                         [](const testing::TestParamInfo<TFoldCase>& AInfo) { return AInfo.param.Name; });

} // namespace
