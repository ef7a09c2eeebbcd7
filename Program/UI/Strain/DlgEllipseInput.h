#pragma once

// The ellipse capture window of the Rf/phi method: three clicks per grain on the document's
// photograph make one measured row. The grid lists the rows, switches them on and off, names
// their groups and deletes them; the reference angle turns every phi; a right click cancels an
// ellipse being entered, or else switches the row whose ellipse lies under the mouse.
//
// The Rf/phi window lends its document (SetPlotInfo) and keeps the window; hiding or closing it
// lets go of the document.

#include "UI/Base/DlgDigitizingBase.h"

#include "Mathematik/Broadcaster.h"

#include <string>

class QCheckBox;
class QLabel;
class QRect;
class QSpinBox;
class TCanvas;
class TColorBox;
class TDigitizerEllipse;
class TDrawGrid;
class TPlotInfoRfPhi;

class TDlgEllipseInput : public TDlgDigitizingBase
{
    Q_OBJECT

public:
    explicit TDlgEllipseInput(QWidget* TheOwner = nullptr);
    ~TDlgEllipseInput() override;

    TPlotInfoRfPhi* PlotInfo() const { return FPlotInfo; }
    // Borrowed. The picture of the document is loaded and fitted into the pane.
    void SetPlotInfo(TPlotInfoRfPhi* AValue);
    TDigitizerEllipse& EllipseDigitizer() const;

protected:
    void RightMouseButtonClicked(int AX, int AY, Qt::KeyboardModifiers AShift) override;
    void AfterTranslation() override;
    void hideEvent(QHideEvent* AEvent) override;
    void closeEvent(QCloseEvent* AEvent) override;

private:
    void BuildRightSide();
    void BindGrid();
    void Detach();
    void RfListHasChanged();
    void pbImageBasePaint(TCanvas& ACanvas);
    void edGridDrawCell(int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas);
    void edGridButtonClick(int ACol, int ARow);

    QCheckBox* edShowNumbers = nullptr;
    TColorBox* edZeichenfarbe = nullptr;
    TColorBox* edColor = nullptr;
    QCheckBox* edShowBaseAngle = nullptr;
    TDrawGrid* edGrid = nullptr;
    QLabel* lblZeichenfarbe = nullptr;
    QLabel* lblColor = nullptr;
    QLabel* lblBaseangle = nullptr;
    QSpinBox* edBaseAngle = nullptr;
    TPlotInfoRfPhi* FPlotInfo = nullptr;
    TBroadcastHandle FRfListCallback = 0;
    // The group text being typed, handed to the document when the edit ends.
    std::string FEditedGroup;
};
