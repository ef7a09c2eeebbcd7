// Every diagram of the program, exported at the size its window presets, keeps all its texts
// inside the picture: in SVG measured by the font the document names, in the painted raster by
// the canvas's own measure.

#include "Model/Base/DiagrammBase.h"
#include "Model/TextBoxes.h"
#include "UI/Base/DiagrammPaintBox.h"
#include "UI/Calculator/DlgLinearCalculatorV2.h"
#include "UI/Eigenwerte/DlgEigenwerte.h"
#include "UI/Harnisch/DlgHarnisch.h"
#include "UI/Orientierung/DlgPlotLinearev3.h"
#include "UI/Richtungsrose/DlgRichtungsrose2.h"
#include "UI/Strain/DlgChiSquared.h"
#include "UI/Strain/DlgFlinnHsue.h"
#include "UI/Strain/DlgFry.h"
#include "UI/Strain/DlgPanozzo.h"
#include "UI/Strain/DlgRfPhi.h"

#include "ScriptedDialogs.h"
#include "TestFixtures.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

// The size each window's picture export presets; the chi-squared diagram is never exported and
// is checked at the smallest size of its paint box.
QSize PresetSize(const TDiagrammBase& ADiagramm)
{
    static const std::map<std::string, QSize> sizes = {
        {"TDiagrammPanozzoEllipse", {250, 250}},
        {"TDiagrammPanozzoVerteilung", {500, 250}},
        {"TDiagrammFry", {500, 250}},
        {"TDiagrammFryKurve", {500, 250}},
        {"TDiagrammChiSquared", {464, 416}},
    };
    const auto found = sizes.find(ADiagramm.ClassName());
    return found == sizes.end() ? QSize(1000, 1000) : found->second;
}

// The diagrams the window's paint boxes show.
std::vector<TDiagrammBase*> PaintedDiagrams(const QWidget& AWindow)
{
    std::vector<TDiagrammBase*> result;
    for (const TDiagrammPaintBox* box : AWindow.findChildren<TDiagrammPaintBox*>())
        if (box->Diagramm() != nullptr)
            result.push_back(box->Diagramm());
    return result;
}

// A strain window with a file opened through its Open command.
template <class TWindow>
TWindow* OpenedStrainWindow(QWidget& AOwner, TScriptedDialogs& ADialogs, const char* AFixture,
                            const char* AOpenAction = "ActOpen")
{
    auto* window = TDlgBase::CreateForm<TWindow>(&AOwner);
    ADialogs->AnswerFileName(QStringLiteral(VLT_FIXTURES "/strain/") + QString::fromLatin1(AFixture));
    auto* open = window->template findChild<QAction*>(QString::fromLatin1(AOpenAction));
    EXPECT_NE(open, nullptr) << AOpenAction;
    if (open != nullptr)
        open->trigger();
    return window;
}

struct TCase
{
    const char* Name;
    std::function<std::vector<TDiagrammBase*>(QWidget& AOwner, TScriptedDialogs& ADialogs)> Open;
};

TEST(DiagrammTexts, EveryTextOfEveryDiagramLiesInsideItsExportedPicture)
{
    const TCase cases[] = {
        {"Flinn and Nadai", [](QWidget& AOwner, TScriptedDialogs& ADialogs)
         { return PaintedDiagrams(*OpenedStrainWindow<TDlgFlinnHsue>(AOwner, ADialogs, "example.fnd")); }},
        {"Rf/phi and chi-squared",
         [](QWidget& AOwner, TScriptedDialogs& ADialogs)
         {
             auto* window = OpenedStrainWindow<TDlgRfPhi>(AOwner, ADialogs, "example.rfphi", "ActFileOpen");
             window->findChild<QAction*>(QStringLiteral("ActChiSquared"))->trigger();
             std::vector<TDiagrammBase*> result = PaintedDiagrams(*window);
             for (TDiagrammBase* diagramm : PaintedDiagrams(*window->ChiSquaredWindow()))
                 result.push_back(diagramm);
             return result;
         }},
        {"Panozzo", [](QWidget& AOwner, TScriptedDialogs& ADialogs)
         { return PaintedDiagrams(*OpenedStrainWindow<TDlgPanozzo>(AOwner, ADialogs, "example.pan")); }},
        {"Fry", [](QWidget& AOwner, TScriptedDialogs& ADialogs)
         { return PaintedDiagrams(*OpenedStrainWindow<TDlgFry>(AOwner, ADialogs, "example.fry")); }},
        {"eigenvalues",
         [](QWidget& AOwner, TScriptedDialogs&)
         {
             auto* window = TDlgBase::CreateForm<TDlgEigenwerte>(&AOwner);
             window->OpenFile(QStringLiteral(VLT_FIXTURES "/ewd/example.ewd"));
             return std::vector<TDiagrammBase*>{window->Diagramm(0), window->Diagramm(1), window->Diagramm(2)};
         }},
        {"orientation-data net",
         [](QWidget& AOwner, TScriptedDialogs&)
         {
             auto* window = TDlgBase::CreateForm<TDlgPlotLinearev3>(&AOwner);
             window->OpenFile(QStringLiteral(VLT_FIXTURES "/od/worked-example.od"));
             return PaintedDiagrams(*window);
         }},
        {"fault-slip net",
         [](QWidget& AOwner, TScriptedDialogs&)
         {
             auto* window = TDlgBase::CreateForm<TDlgHarnisch>(&AOwner);
             window->OpenFile(QStringLiteral(VLT_FIXTURES "/hd/two-locations.hd"));
             return PaintedDiagrams(*window);
         }},
        {"rose",
         [](QWidget& AOwner, TScriptedDialogs&)
         {
             auto* window = TDlgBase::CreateForm<TDlgRichtungsrose2>(&AOwner);
             window->OpenFile(QStringLiteral(VLT_FIXTURES "/rr/values-1.0.rr"));
             return PaintedDiagrams(*window);
         }},
        {"linear calculator net and scenery", [](QWidget& AOwner, TScriptedDialogs&)
         { return PaintedDiagrams(*TDlgBase::CreateForm<TDlgLinearCalculatorV2>(&AOwner)); }},
    };
    for (const TCase& c : cases)
    {
        TScriptedDialogs dialogs;
        QWidget owner;
        const std::vector<TDiagrammBase*> diagramme = c.Open(owner, dialogs);
        ASSERT_FALSE(diagramme.empty()) << c.Name;
        for (TDiagrammBase* diagramm : diagramme)
        {
            ASSERT_NE(diagramm, nullptr) << c.Name;
            const QSize size = PresetSize(*diagramm);
            const std::string name = std::string(c.Name) + ", " + diagramm->ClassName();
            EXPECT_TRUE(
                TextBoxesLieInside(SVGTextBoxes(diagramm->CreateSVGDocument(size.width(), size.height(), dkColor)),
                                   QRectF(0, 0, size.width(), size.height())))
                << name << " as SVG";

            // The raster is drawn as the PNG export draws it; its texts stay off the frame.
            QImage image(size, QImage::Format_RGB32);
            QPainter painter(&image);
            TTextRecordingPainterCanvas canvas(painter);
            canvas.Brush.Color = 0xFFFFFF;
            canvas.Rectangle(0, 0, size.width(), size.height());
            diagramm->Draw(canvas, size.width(), size.height(), dkColor);
            painter.end();
            EXPECT_TRUE(TextBoxesLieInside(canvas.Texts(), QRectF(1, 1, size.width() - 2, size.height() - 2)))
                << name << " as PNG";
        }
    }
}

} // namespace
