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

#include "Mathematik/RunTime.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Strain/PlotInfoRfPhi.h"

#include "LocaleGuard.h"
#include "ScriptedDialogs.h"
#include "TestFixtures.h"

#include <QAction>
#include <QImage>
#include <QPainter>
#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The size each window's picture export presets; the chi-squared diagram is never exported and
// is checked at the smallest size of its paint box.
QSize PresetSize(const TDiagrammBase& ADiagramm)
{
    // Keyed by the class name the diagram reports. A diagram not listed here falls back to 1000 x
    // 1000, so a new one with another preset needs an entry.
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
    // Boxes at any depth in the window are found. Those without a diagram are skipped, so the
    // result holds no null pointers but may be empty.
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
    // Must be queued before the action is triggered, since Open asks for the file name while it
    // runs.
    ADialogs->AnswerFileName(QStringLiteral(VLT_FIXTURES "/strain/") + QString::fromLatin1(AFixture));
    auto* open = window->template findChild<QAction*>(QString::fromLatin1(AOpenAction));
    EXPECT_NE(open, nullptr) << AOpenAction;
    // The expectation above only records the failure and goes on; ASSERT cannot be used in a
    // function that returns a value. A missing action therefore has to be skipped here.
    if (open != nullptr)
        open->trigger();
    return window;
}

// The boxes of the texts the raster export writes, as it draws them.
std::vector<TTextBox> RasterTextBoxes(TDiagrammBase& ADiagramm, QSize ASize, const QString& AScreenshot)
{
    QImage image(ASize, QImage::Format_RGB32);
    QPainter painter(&image);
    TTextRecordingPainterCanvas canvas(painter);
    // A new QImage of this size has undefined content, so it is painted white before the diagram
    // draws on it. The rectangle also draws the frame that the texts are later checked against.
    canvas.Brush.Color = 0xFFFFFF;
    canvas.Rectangle(0, 0, ASize.width(), ASize.height());
    ADiagramm.Draw(canvas, ASize.width(), ASize.height(), dkColor);
    // The painter must let go of the image before it is saved. The recorded boxes belong to the
    // canvas and can still be read afterwards.
    painter.end();
    if (!AScreenshot.isEmpty())
        image.save(AScreenshot);
    return canvas.Texts();
}

using TOpenDiagrams = std::function<std::vector<TDiagrammBase*>(QWidget& AOwner, TScriptedDialogs& ADialogs)>;

// Opens the window of a case and checks each diagram it paints.
void ForEachDiagram(const char* AName, const TOpenDiagrams& AOpen, const std::function<void(TDiagrammBase&)>& ACheck)
{
    TScriptedDialogs dialogs;
    // Owns the windows the case opens, so the diagrams live until this function ends and no
    // longer. It is declared after the dialogs and so destroyed before them.
    QWidget owner;
    const std::vector<TDiagrammBase*> diagramme = AOpen(owner, dialogs);
    // Without this a case whose window shows nothing would pass unchecked. ASSERT leaves only this
    // function, so the caller goes on with its next case.
    ASSERT_FALSE(diagramme.empty()) << AName;
    for (TDiagrammBase* diagramm : diagramme)
    {
        ASSERT_NE(diagramm, nullptr) << AName;
        ACheck(*diagramm);
    }
}

struct TCase
{
    // Put in front of each failure message, because several cases show diagrams of the same kind.
    const char* Name;
    TOpenDiagrams Open;
};

TEST(DiagrammTexts, EveryTextOfEveryDiagramLiesInsideItsExportedPicture)
{
    // Each entry opens its window under the owner it is given and returns the diagrams to check.
    // The strain windows are opened through their scripted dialog, the others load a file directly
    // or need none.
    const TCase cases[] = {
        {"Flinn and Nadai", [](QWidget& AOwner, TScriptedDialogs& ADialogs)
         { return PaintedDiagrams(*OpenedStrainWindow<TDlgFlinnHsue>(AOwner, ADialogs, "example.fnd")); }},
        {"Rf/phi and chi-squared",
         [](QWidget& AOwner, TScriptedDialogs& ADialogs)
         {
             auto* window = OpenedStrainWindow<TDlgRfPhi>(AOwner, ADialogs, "example.rfphi", "ActFileOpen");
             // The chi-squared diagram sits in a window of its own that this command opens, so it
             // is not found among the children of the Rf/phi window and is added separately.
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
             // Taken from the window by index and not from its paint boxes, so all three are
             // checked.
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
        ForEachDiagram(c.Name, c.Open,
                       [&c](TDiagrammBase& ADiagramm)
                       {
                           TDiagrammBase* diagramm = &ADiagramm;
                           const QSize size = PresetSize(*diagramm);
                           const std::string name = std::string(c.Name) + ", " + diagramm->ClassName();
                           // The SVG may use the whole picture, up to its very edge. The raster
                           // below loses one pixel on each side: at 1000 x 1000 its texts must lie
                           // between 1 and 999.
                           EXPECT_TRUE(TextBoxesLieInside(
                               SVGTextBoxes(diagramm->CreateSVGDocument(size.width(), size.height(), dkColor)),
                               QRectF(0, 0, size.width(), size.height())))
                               << name << " as SVG";

                           // The raster's texts stay off the frame.
                           EXPECT_TRUE(TextBoxesLieInside(RasterTextBoxes(*diagramm, size, QString()),
                                                          QRectF(1, 1, size.width() - 2, size.height() - 2)))
                               << name << " as PNG";
                       });
}

// --- texts that run together -----------------------------------------------------------------

// Pairs of texts whose boxes overlap, named.
::testing::AssertionResult NoTextsOverlap(const std::vector<TTextBox>& ABoxes)
{
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    bool overlap = false;
    // The inner loop starts behind the outer one, so a box is not compared with itself and each
    // pair is named once. Boxes that merely share an edge do not intersect.
    for (std::size_t i = 0; i < ABoxes.size(); ++i)
        for (std::size_t j = i + 1; j < ABoxes.size(); ++j)
            if (ABoxes[i].Box.intersects(ABoxes[j].Box))
            {
                // Turned into a failure only at the first overlap. Assigning again would throw
                // away the pairs already written into the message.
                if (!overlap)
                    result = ::testing::AssertionFailure();
                overlap = true;
                result << ABoxes[i] << " meets " << ABoxes[j] << "; ";
            }
    // The number of texts is added in either case. On failure it follows the list of pairs.
    return result << ABoxes.size() << " texts";
}

// Returns the first box whose text matches exactly, or null. The pointer leads into the caller's
// vector and is good only as long as that vector lives unchanged.
const TTextBox* FindText(const std::vector<TTextBox>& ABoxes, const std::string& AText)
{
    for (const TTextBox& box : ABoxes)
        if (box.Text == AText)
            return &box;
    return nullptr;
}

// As TCase, with a size. An empty one stands for the preset of the diagram, which lets one case
// cover diagrams of different sizes.
struct TOverlapCase
{
    const char* Name;
    QSize Size;
    TOpenDiagrams Open;
};

// A chi-squared test whose sums reach 100: the axis's top label stood right under "X²".
std::vector<TDiagrammBase*> ChiSquaredOf(QWidget& AOwner, TPlotInfoRfPhi& ADocument)
{
    for (int i = 0; i < 56; ++i)
    {
        // Every fourth row, 14 of the 56, gets 1.7 and the others 3.2. The number is written with
        // the settings of the locale, so the document is filled afresh each time the case is
        // opened.
        ADocument.SetSRf(i, Format("%.1f", {i % 4 == 0 ? 1.7 : 3.2}, LocaleFormatSettings()));
        // Steps of 11 wrapped at 90 give 56 different angles between -45 and 44. Row 0 gives -45,
        // row 8 gives 43, and row 9 wraps (99 % 90 = 9) to -36.
        ADocument.SetSPhi(i, std::to_string(i * 11 % 90 - 45));
    }
    auto* window = TDlgBase::CreateForm<TDlgChiSquared>(&AOwner);
    // The window gets a pointer to the document, so the caller has to keep the document alive
    // longer than the window.
    window->SetPlotInfo(&ADocument);
    return PaintedDiagrams(*window);
}

// The strain diagrams at the sizes they are exported at, and Flinn/Nadai at a small 250 x 180, in
// both number notations: no two texts run together, and "Min" and "Max" of the Panozzo
// distribution stand clear of its y axis.
TEST(DiagrammTexts, NoTwoTextsOfAStrainDiagramRunTogether)
{
    // When the variable is not set this is empty and no picture is saved; the checks are the same
    // either way.
    const QString screenshots = qEnvironmentVariable("VLT_SCREENSHOT_DIR");
    // Declared outside the cases because its window refers to it. The window dies with the owner
    // in ForEachDiagram, well before this document.
    TPlotInfoRfPhi chiSquared;
    const TOverlapCase cases[] = {
        {"Flinn and Nadai small",
         {250, 180},
         [](QWidget& AOwner, TScriptedDialogs& ADialogs)
         { return PaintedDiagrams(*OpenedStrainWindow<TDlgFlinnHsue>(AOwner, ADialogs, "example.fnd")); }},
        {"Flinn and Nadai",
         {1000, 1000},
         [](QWidget& AOwner, TScriptedDialogs& ADialogs)
         { return PaintedDiagrams(*OpenedStrainWindow<TDlgFlinnHsue>(AOwner, ADialogs, "example.fnd")); }},
        {"Panozzo",
         {},
         [](QWidget& AOwner, TScriptedDialogs& ADialogs)
         { return PaintedDiagrams(*OpenedStrainWindow<TDlgPanozzo>(AOwner, ADialogs, "example.pan")); }},
        {"Fry",
         {},
         [](QWidget& AOwner, TScriptedDialogs& ADialogs)
         { return PaintedDiagrams(*OpenedStrainWindow<TDlgFry>(AOwner, ADialogs, "example.fry")); }},
        {"Rf/phi",
         {1000, 1000},
         [](QWidget& AOwner, TScriptedDialogs& ADialogs)
         { return PaintedDiagrams(*OpenedStrainWindow<TDlgRfPhi>(AOwner, ADialogs, "example.rfphi", "ActFileOpen")); }},
        {"chi-squared",
         {},
         [&chiSquared](QWidget& AOwner, TScriptedDialogs&) { return ChiSquaredOf(AOwner, chiSquared); }},
    };
    // The notation changes the texts themselves, and with them the width of their boxes, so a
    // diagram that is free of overlaps in one may fail in the other.
    for (const bool german : {true, false})
    {
        // Set before any window of the round is opened, so that files are read and labels written
        // under it. It lasts until the end of the round.
        const TLocaleGuard notation(german ? GermanLocale() : QLocale(QLocale::English, QLocale::UnitedStates));
        for (const TOverlapCase& c : cases)
            ForEachDiagram(c.Name, c.Open,
                           [&](TDiagrammBase& ADiagramm)
                           {
                               TDiagrammBase* diagramm = &ADiagramm;
                               // A size given as {} is a default QSize, which is -1 x -1 and so
                               // counts as empty. The Panozzo case, for example, then takes 250 x
                               // 250 for the ellipse and 500 x 250 for the distribution.
                               const QSize size = c.Size.isEmpty() ? PresetSize(*diagramm) : c.Size;
                               const std::string name = std::string(c.Name) + ", " + diagramm->ClassName() +
                                                        (german ? ", German notation" : ", English notation");
                               const std::vector<TTextBox> svg =
                                   SVGTextBoxes(diagramm->CreateSVGDocument(size.width(), size.height(), dkColor));
                               EXPECT_TRUE(NoTextsOverlap(svg)) << name << " as SVG";
                               // The size and notation in the name keep the pictures apart: Flinn
                               // and Nadai are drawn at two sizes and everything in two notations.
                               // Fry in German gives "TDiagrammFry-500x250-de.png".
                               const QString screenshot =
                                   screenshots.isEmpty()
                                       ? QString()
                                       : QStringLiteral("%1/%2-%3x%4-%5.png")
                                             .arg(screenshots, QString::fromLatin1(diagramm->ClassName()))
                                             .arg(size.width())
                                             .arg(size.height())
                                             .arg(german ? QStringLiteral("de") : QStringLiteral("en"));
                               const std::vector<TTextBox> raster = RasterTextBoxes(*diagramm, size, screenshot);
                               EXPECT_TRUE(NoTextsOverlap(raster)) << name << " as PNG";
                               // The ends of the Fry curve's axis are labelled, beside its title.
                               if (std::string(diagramm->ClassName()) == "TDiagrammFryKurve")
                                   for (const char* label : {"-90°", "0°", "90°", "Alpha'"})
                                   {
                                       // The check for overlaps would also pass if a label were
                                       // left out to make room, so each one must be found in both
                                       // outputs.
                                       EXPECT_NE(FindText(svg, label), nullptr) << name << " as SVG: " << label;
                                       EXPECT_NE(FindText(raster, label), nullptr) << name << " as PNG: " << label;
                                   }
                               if (std::string(diagramm->ClassName()) == "TDiagrammPanozzoVerteilung")
                                   for (const char* label : {"Min", "Max"})
                                   {
                                       const TTextBox* box = FindText(raster, label);
                                       // Stops the check of this diagram only, before the null
                                       // pointer is used; the remaining diagrams and cases still
                                       // run.
                                       ASSERT_NE(box, nullptr) << label;
                                       // Left() is the x position of the y axis. The label has to
                                       // end before it, and even touching the axis fails.
                                       EXPECT_LT(box->Box.right(), diagramm->Left())
                                           << *box << " and the y axis at " << diagramm->Left();
                                   }
                           });
    }
}

} // namespace
