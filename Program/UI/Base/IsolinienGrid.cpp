/*
 * Ties a draw grid to contour levels through three event handlers, each looking its level up by
 * row at every call, so the grid keeps no level of its own. Check boxes read and write the level's
 * Show and Filled flags directly. The handlers hold copies of the callbacks, so whatever these
 * capture must live as long as the grid raises events. Choosing a colour changes the level without
 * running AOnToggled.
 */
#include "IsolinienGrid.h"

#include "Mathematik/Contourierer.h"
#include "Model/Base/Canvas.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/DrawGrid.h"

#include <algorithm>

void BindIsolinienGrid(TDrawGrid& AGrid, TIsolinienGridColumns AColumns, TIsolinieOfRow ALevelOfRow,
                       TIsolinieCellText ACellText, std::function<void()> AOnToggled)
{
    AGrid.OnDrawCell =
        [AColumns, ALevelOfRow, ACellText](TDrawGrid*, int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)
    {
        const TIsolinie* level = ALevelOfRow(ARow);
        if (level == nullptr || ACol == AColumns.Draw || ACol == AColumns.Fill)
            return;
        if (ACol == AColumns.Color)
        {
            const TGraphicsColor oldColor = ACanvas.Brush.Color;
            ACanvas.Brush.Color = level->Color();
            // QRect::right() is left + width - 1: a cell at 10 with width 20 gives 29, so 30 is
            // passed as the edge.
            ACanvas.FillRect(ARect.left(), ARect.top(), ARect.right() + 1, ARect.bottom() + 1);
            ACanvas.Brush.Color = oldColor;
            return;
        }
        const std::string text = ACellText(ACol, ARow, *level);
        if (text.empty())
            return;
        const TTextExtent extent = ACanvas.TextExtent(text);
        // A text of width 20 in a cell of 60 starts 20 in; one wider than the cell starts at its
        // left edge, not before it.
        ACanvas.TextOut(ARect.left() + std::max(0, (ARect.width() - extent.Width) / 2),
                        ARect.top() + std::max(0, (ARect.height() - extent.Height) / 2), text);
    };
    AGrid.OnGetCheckboxState = [AColumns, ALevelOfRow](TDrawGrid*, int ACol, int ARow, TCheckBoxState& AValue)
    {
        const TIsolinie* level = ALevelOfRow(ARow);
        if (level != nullptr && ACol == AColumns.Draw)
            AValue = level->Show() ? cbChecked : cbUnchecked;
        else if (level != nullptr && ACol == AColumns.Fill)
            AValue = level->Filled() ? cbChecked : cbUnchecked;
        else
            AValue = cbGrayed;
    };
    AGrid.OnSetCheckboxState =
        [AColumns, ALevelOfRow, AOnToggled](TDrawGrid*, int ACol, int ARow, TCheckBoxState AValue)
    {
        TIsolinie* level = ALevelOfRow(ARow);
        if (level == nullptr || (ACol != AColumns.Draw && ACol != AColumns.Fill))
            return;
        // The greyed state counts as off.
        if (ACol == AColumns.Draw)
            level->SetShow(AValue == cbChecked);
        else
            level->SetFilled(AValue == cbChecked);
        // Runs after the level has changed, so the callback sees the new state.
        if (AOnToggled)
            AOnToggled();
    };
}

bool ChooseIsolinieColor(QWidget* AParent, TIsolinie& ALevel)
{
    QColor color = ToQColor(ALevel.Color());
    // The dialog works on a copy of the colour, so cancelling leaves the level as it was.
    if (!DialogService().ChooseColor(AParent, color))
        return false;
    ALevel.SetColor(FromQColor(color));
    return true;
}
