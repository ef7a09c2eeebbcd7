/*
 * Connects three parties: the digitizer that turns clicks into ellipses, the borrowed document
 * that stores them, and the grid and picture that display them. A finished ellipse goes to the
 * document, and the document's list broadcast leads to RfListHasChanged, which sizes the grid and
 * repaints. The grid keeps no rows of its own: its handlers ask the document for each cell, grid
 * row n standing for document index n - 1. SetPlotInfo and Detach bracket the time a document is
 * held, and outside it the handlers find FPlotInfo null and do nothing with it.
 */
#include "DlgEllipseInput.h"

#include "Mathematik/Linear.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/Canvas.h"
#include "Model/Strain/DigitizerEllipse.h"
#include "Model/Strain/PlotInfoRfPhi.h"
#include "UI/Base/ColorBox.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/NumberField.h"
#include "UI/Strain/StrainWindowSupport.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace
{

// Given with each registration; the destructor uses it together with this to remove the two
// digitizer callbacks.
constexpr int CCookie = 1;
// These indices must follow the order of SetColumns in BuildRightSide and of the titles in
// AfterTranslation.
constexpr int CColNumber = 0;
constexpr int CColActive = 1;
constexpr int CColRf = 2;
constexpr int CColPhi = 3;
constexpr int CColGroup = 4;
constexpr int CColDelete = 5;

// A row without a digitised ellipse: its ellipse would contain every point.
bool HasEllipse(const TEllipseInfo& AEllipse)
{
    return AEllipse.Haupt != 0 || AEllipse.Neben != 0;
}

} // namespace

// The base takes over the digitizer made here, and its type is what makes the static_cast in
// EllipseDigitizer valid.
TDlgEllipseInput::TDlgEllipseInput(QWidget* TheOwner)
    : TDlgDigitizingBase(TheOwner, std::make_unique<TDigitizerEllipse>())
{
    setObjectName(QStringLiteral("DlgEllipseInput"));
    resize(1051, 656);
    BuildRightSide();
    BindGrid();
    Digitizer().DigitizerHasChanged().RegisterCallback(
        this, [this](int, TObject*) { pbImageBase->update(); }, CCookie);
    Digitizer().ObjectHasBeenDigitized().RegisterCallback(
        this,
        [this](int, TObject* APayload)
        {
            // A payload of another type, or an ellipse finished while no document is set, is
            // dropped. The grid is not touched here; it follows when the document announces the
            // change of its list.
            if (auto* ellipse = dynamic_cast<TDigitizedEllipse*>(APayload); ellipse != nullptr && FPlotInfo != nullptr)
                FPlotInfo->AddEllipse(ellipse->Ellipse());
        },
        CCookie);
    pbImageBase->SetOnPaint([this](TCanvas& ACanvas) { pbImageBasePaint(ACanvas); });
}

TDlgEllipseInput::~TDlgEllipseInput()
{
    // The grid and the digitizer outlive this part of the object, since the base classes destroy
    // them later. Their handlers capture this, so they are removed while the members they use
    // still exist.
    Detach();
    edGrid->ClearEvents();
    Digitizer().DigitizerHasChanged().UnregisterCallback(this, CCookie);
    Digitizer().ObjectHasBeenDigitized().UnregisterCallback(this, CCookie);
}

TDigitizerEllipse& TDlgEllipseInput::EllipseDigitizer() const
{
    return static_cast<TDigitizerEllipse&>(Digitizer());
}

void TDlgEllipseInput::BuildRightSide()
{
    auto* layout = new QGridLayout(pnRightSide);
    edGrid = new TDrawGrid(pnRightSide);
    edGrid->setObjectName(QStringLiteral("edGrid"));
    edGrid->SetColumns({{"", taCenter, cbsAuto, 36},
                        {"", taCenter, cbsCheckboxColumn, 40},
                        {"", taRightJustify, cbsAuto, 50},
                        {"", taRightJustify, cbsAuto, 50},
                        {"", taCenter, cbsAuto, 64},
                        {"", taCenter, cbsButtonColumn, 64}});
    edGrid->SetOption(goEditing, true);
    edGrid->SetOption(goRangeSelect, true);
    edGrid->SetOption(goColSizing, true);
    // Row 0 holds the titles and row 1 is the blank row shown while there are no ellipses.
    edGrid->SetRowCount(2);
    // The number, Rf and phi are only displayed, which leaves the group as the one text column
    // that can be edited.
    for (const int col : {CColNumber, CColRf, CColPhi})
        edGrid->SetColumnReadOnly(col, true);
    edGrid->SetOption(goAutoAdvanceDown, true);
    layout->addWidget(edGrid, 0, 0, 1, 3);

    edShowNumbers = new QCheckBox(pnRightSide);
    edShowNumbers->setObjectName(QStringLiteral("edShowNumbers"));
    layout->addWidget(edShowNumbers, 1, 0, 1, 3);
    lblBaseangle = new QLabel(pnRightSide);
    lblBaseangle->setObjectName(QStringLiteral("lblBaseangle"));
    lblColor = new QLabel(pnRightSide);
    lblColor->setObjectName(QStringLiteral("lblColor"));
    layout->addWidget(lblBaseangle, 2, 0);
    layout->addWidget(lblColor, 2, 1);
    edBaseAngle = new TNumberSpinBox(qkAngle, pnRightSide);
    edBaseAngle->setObjectName(QStringLiteral("edBaseAngle"));
    edBaseAngle->setRange(-90, 90);
    edColor = new TColorBox(pnRightSide);
    edColor->setObjectName(QStringLiteral("edColor"));
    lblBaseangle->setBuddy(edBaseAngle);
    lblColor->setBuddy(edColor);
    layout->addWidget(edBaseAngle, 3, 0);
    layout->addWidget(edColor, 3, 1);
    edShowBaseAngle = new QCheckBox(pnRightSide);
    edShowBaseAngle->setObjectName(QStringLiteral("edShowBaseAngle"));
    layout->addWidget(edShowBaseAngle, 4, 0, 1, 3);
    lblZeichenfarbe = new QLabel(pnRightSide);
    lblZeichenfarbe->setObjectName(QStringLiteral("lblZeichenfarbe"));
    edZeichenfarbe = new TColorBox(pnRightSide);
    edZeichenfarbe->setObjectName(QStringLiteral("edZeichenfarbe"));
    lblZeichenfarbe->setBuddy(edZeichenfarbe);
    layout->addWidget(lblZeichenfarbe, 5, 0);
    layout->addWidget(edZeichenfarbe, 5, 1);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(0, 1);

    // These three settings are stored nowhere else; pbImageBasePaint reads the controls, so a
    // repaint is all they need.
    connect(edShowNumbers, &QCheckBox::toggled, this, [this] { pbImageBase->update(); });
    connect(edShowBaseAngle, &QCheckBox::toggled, this, [this] { pbImageBase->update(); });
    connect(edColor, &TColorBox::SelectedChanged, this, [this] { pbImageBase->update(); });
    // The box counts whole degrees and the document radians: 45 is passed on as about 0.785. The
    // repaint happens without a document too, because the base line is drawn from the box.
    connect(edBaseAngle, &QSpinBox::valueChanged, this,
            [this](int AValue)
            {
                if (FPlotInfo != nullptr)
                    FPlotInfo->SetBaseAngleRad(AValue * CDegToRad);
                pbImageBase->update();
            });
}

void TDlgEllipseInput::AfterTranslation()
{
    TDlgDigitizingBase::AfterTranslation();
    SetBaseCaption(tr("Ellipsenerfassung"));
    edShowNumbers->setText(tr("Nummern anzeigen"));
    lblBaseangle->setText(tr("&Referenzwinkel"));
    lblColor->setText(tr("&Farbe"));
    edShowBaseAngle->setText(tr("&anzeigen"));
    lblZeichenfarbe->setText(tr("&Zeichenfarbe"));
    TranslateGridTitle(edGrid, {tr("Nr"), tr("Aktiv"), tr("Rf"), tr("Phi"), tr("Gruppe"), tr("Entfernen")});
    // Titles differ in width between languages, so the minimum is worked out after they are set: a
    // needed width of 320 gives 336, one of 250 gives 300.
    pnRightSide->setMinimumWidth(std::max(300, edGrid->NeededWidth() + 16));
}

// --- Document ------------------------------------------------------------------------------------

void TDlgEllipseInput::SetPlotInfo(TPlotInfoRfPhi* AValue)
{
    if (AValue == FPlotInfo)
        return;
    // Has to come before the assignment, since it unregisters from the document that FPlotInfo
    // still points to.
    Detach();
    FPlotInfo = AValue;
    if (FPlotInfo == nullptr)
        return;
    // The handle is kept because Detach unregisters by it. The callback may use FPlotInfo
    // unchecked, as it is registered only while a document is set.
    FRfListCallback = FPlotInfo->RfPhiListHasChanged().RegisterCallback(
        this, [this](int, TObject*) { RfListHasChanged(); }, CCookie);
    if (FPlotInfo->HasPicture())
    {
        Digitizer().LoadPicture(FPlotInfo->Picture());
        MyActFitExecute();
    }
    // The list has not announced anything yet, so the grid and the angle are filled by hand this
    // once.
    RfListHasChanged();
}

void TDlgEllipseInput::Detach()
{
    // A handle of 0 means that nothing is registered. Both fields are reset below, so closing,
    // hiding and destroying the window may each call this in turn.
    if (FPlotInfo != nullptr && FRfListCallback != 0)
        FPlotInfo->RfPhiListHasChanged().UnregisterCallback(FRfListCallback);
    FRfListCallback = 0;
    FPlotInfo = nullptr;
}

void TDlgEllipseInput::RfListHasChanged()
{
    // One row more than there are ellipses, for the titles: 3 ellipses give 4 rows. An empty list
    // still gives 2.
    edGrid->SetRowCount(FPlotInfo->GetCount() > 0 ? FPlotInfo->GetCount() + 1 : 2);
    {
        // Without the blocker setValue would emit valueChanged and write the rounded angle back: a
        // document at 12.4 degrees would be changed to 12 merely by being shown.
        const QSignalBlocker blocker(edBaseAngle);
        edBaseAngle->setValue(RoundToPixel(FPlotInfo->BaseAngleRad() / CDegToRad));
    }
    edGrid->Invalidate();
    pbImageBase->update();
}

void TDlgEllipseInput::hideEvent(QHideEvent* AEvent)
{
    // Minimising hides the window too (a spontaneous hide); it keeps its document then.
    if (!AEvent->spontaneous())
        Detach();
    TDlgDigitizingBase::hideEvent(AEvent);
}

void TDlgEllipseInput::closeEvent(QCloseEvent* AEvent)
{
    Detach();
    TDlgDigitizingBase::closeEvent(AEvent);
}

// --- Picture -------------------------------------------------------------------------------------

void TDlgEllipseInput::RightMouseButtonClicked(int AX, int AY, Qt::KeyboardModifiers AShift)
{
    // The base sees the click first; if that cancelled an ellipse being entered, the same click
    // must not switch a row as well.
    TDlgDigitizingBase::RightMouseButtonClicked(AX, AY, AShift);
    if (Digitizer().CancelInProgress() || FPlotInfo == nullptr)
        return;
    // Rows without a digitised ellipse are passed over: their empty ellipse contains every point.
    for (std::int32_t i = 0; i < FPlotInfo->GetCount(); ++i)
    {
        const TEllipseInfo ellipse = FPlotInfo->GetEllipse(i);
        if (HasEllipse(ellipse) && ellipse.Contains(Digitizer().CurrentMousePos()))
        {
            // The first hit ends the search, so where ellipses overlap the one with the lowest
            // index is switched.
            FPlotInfo->SetShow(i, !FPlotInfo->GetShowOf(i));
            return;
        }
    }
}

void TDlgEllipseInput::pbImageBasePaint(TCanvas& ACanvas)
{
    // Later drawing covers earlier: the photograph lies at the bottom, then the stored ellipses,
    // the one being entered, and the base line on top.
    Digitizer().DrawImage(ACanvas);
    if (FPlotInfo != nullptr)
        for (std::int32_t i = 0; i < FPlotInfo->GetCount(); ++i)
        {
            if (!FPlotInfo->GetValid(i))
                continue;
            const TGraphicsColor color = FPlotInfo->GetShowOf(i) ? CActiveColor : CInactiveColor;
            // The centre used for the number below is asked from the digitizer straight after this
            // call, so the two belong together. The number is i + 1, the same as in the grid's
            // first column.
            EllipseDigitizer().DrawEllipse(ACanvas, FPlotInfo->GetEllipse(i), true, color);
            if (edShowNumbers->isChecked())
                DrawItemNumber(ACanvas, Digitizer().LastCenter(), i + 1, color);
        }
    Digitizer().DrawDigitizingObject(ACanvas, edZeichenfarbe->Selected());
    // The line is placed at the middle of the pane, not of the photograph, and takes its angle
    // from the box in whole degrees.
    if (edShowBaseAngle->isChecked())
        DrawBaseLine(ACanvas, {pbImageBase->width() / 2, pbImageBase->height() / 2}, edColor->Selected(),
                     edBaseAngle->value() * CDegToRad);
}

// --- Grid ----------------------------------------------------------------------------------------

void TDlgEllipseInput::BindGrid()
{
    edGrid->OnDrawCell = [this](TDrawGrid*, int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)
    { edGridDrawCell(ACol, ARow, ARect, ACanvas); };
    edGrid->OnGetCheckboxState = [this](TDrawGrid*, int ACol, int ARow, TCheckBoxState& AValue)
    {
        // Row 0 and rows behind the last ellipse have no document index, so they show the grayed
        // state; row 3 reads index 2.
        if (FPlotInfo != nullptr && ACol == CColActive && ARow >= 1 && ARow <= FPlotInfo->GetCount())
            AValue = FPlotInfo->GetShowOf(ARow - 1) ? cbChecked : cbUnchecked;
        else
            AValue = cbGrayed;
    };
    edGrid->OnSetCheckboxState = [this](TDrawGrid*, int ACol, int ARow, TCheckBoxState AValue)
    {
        if (FPlotInfo != nullptr && ACol == CColActive && ARow >= 1 && ARow <= FPlotInfo->GetCount())
            FPlotInfo->SetShow(ARow - 1, AValue == cbChecked);
    };
    edGrid->OnGetEditText = [this](TDrawGrid*, int ACol, int ARow, std::string& AValue)
    {
        // Both texts start empty, so nothing remains from an earlier edit. For a group,
        // FEditedGroup gets the current name too, and an edit that ends unchanged then compares
        // equal in OnEditingDone.
        AValue.clear();
        FEditedGroup.clear();
        if (FPlotInfo == nullptr || ARow < 1 || ARow > FPlotInfo->GetCount())
            return;
        if (ACol == CColRf)
            AValue = FPlotInfo->GetSRf(ARow - 1);
        else if (ACol == CColPhi)
            AValue = FPlotInfo->GetSPhi(ARow - 1);
        else if (ACol == CColGroup)
            FEditedGroup = AValue = FPlotInfo->GetGruppe(ARow - 1);
    };
    // Group names go to the document as a whole when the edit ends: applied per keystroke, a name
    // passing through another group's name would join that group on the way.
    edGrid->OnSetEditText = [this](TDrawGrid*, int ACol, int, const std::string& AValue)
    {
        if (ACol == CColGroup)
            FEditedGroup = AValue;
    };
    edGrid->OnEditingDone = [this](TDrawGrid*, int ACol, int ARow)
    {
        // The document is written only when the name really differs, so merely opening and leaving
        // a cell sets nothing.
        if (FPlotInfo != nullptr && ACol == CColGroup && ARow >= 1 && FEditedGroup != FPlotInfo->GetGruppe(ARow - 1))
            FPlotInfo->SetGruppe(ARow - 1, FEditedGroup);
    };
    edGrid->OnButtonClick = [this](TDrawGrid*, int ACol, int ARow) { edGridButtonClick(ACol, ARow); };
}

void TDlgEllipseInput::edGridDrawCell(int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)
{
    if (FPlotInfo == nullptr || ARow < 1 || ARow > FPlotInfo->GetCount())
        return;
    std::string text;
    // The check box and button columns fall to the default and return, as they have no text to
    // draw.
    switch (ACol)
    {
    case CColNumber:
        text = IntToStr(ARow);
        break;
    case CColRf:
        text = FPlotInfo->GetSRf(ARow - 1);
        break;
    case CColPhi:
        text = FPlotInfo->GetSPhi(ARow - 1);
        break;
    case CColGroup:
        text = FPlotInfo->GetGruppe(ARow - 1);
        break;
    default:
        return;
    }
    const TTextExtent extent = ACanvas.TextExtent(text);
    // The column decides the horizontal offset; vertically the text is centred, so a text 14 high
    // in a cell of 20 starts 3 below its top.
    ACanvas.TextOut(ARect.left() + edGrid->CellTextLeftOffset(ACol, ARect.width(), extent.Width),
                    ARect.top() + (ARect.height() - extent.Height) / 2, text);
}

void TDlgEllipseInput::edGridButtonClick(int ACol, int ARow)
{
    if (FPlotInfo == nullptr || ACol != CColDelete || ARow < 1)
        return;
    // A row behind the last ellipse exists only in the grid, so the grid just gets shorter, down
    // to the titles and one row. With 3 ellipses and 5 rows, a click in row 4 leaves 4 rows. For a
    // row with an ellipse the document removes index ARow - 1 instead.
    if (ARow > FPlotInfo->GetCount())
    {
        if (edGrid->RowCount() > 2)
            edGrid->SetRowCount(edGrid->RowCount() - 1);
    }
    else
        FPlotInfo->Remove(ARow - 1);
}
