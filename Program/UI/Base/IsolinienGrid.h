#pragma once

// The level grid of the contour panels: grid row r (from 1) shows level r - 1 of a contour set,
// with check boxes for drawing and filling it and a cell filled with its colour. Bind takes over
// the grid's drawing and check-box events; what the other columns show, and what a button does,
// stays with the panel.

#include "Mathematik/MyTypes.h"

#include <functional>
#include <string>

class QWidget;
class TDrawGrid;
class TIsolinie;

struct TIsolinienGridColumns
{
    int Draw;
    int Fill;
    int Color;
};

// The level of a grid row, or nullptr (title row, rows past the last level, no levels).
using TIsolinieOfRow = std::function<TIsolinie*(int ARow)>;
// The centred text of a cell of another column (empty: none).
using TIsolinieCellText = std::function<std::string(int ACol, int ARow, const TIsolinie& ALevel)>;

// AOnToggled (may be empty) runs after a check box changed its level.
void BindIsolinienGrid(TDrawGrid& AGrid, TIsolinienGridColumns AColumns, TIsolinieOfRow ALevelOfRow,
                       TIsolinieCellText ACellText, std::function<void()> AOnToggled);

// Asks the dialog service for the level's colour, starting at it; true when the user chose one.
bool ChooseIsolinieColor(QWidget* AParent, TIsolinie& ALevel);
