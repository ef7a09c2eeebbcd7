#pragma once

#include "Mathematik/MyTypes.h"

class QWidget;
class TDiagrammBase;

// The picture export of a diagram as the user starts it: the export dialog (through the dialog
// service) preset with the offered size, the diagram's last file name and the display kind. On
// Save the file name is remembered, the picture written in the chosen size and kind, and the file
// opened afterwards when the dialog asks for it. True when a picture was written; false when the
// dialog was cancelled. Errors of the export pass to the caller, with the file name already
// remembered.
bool SaveDiagramm(TDiagrammBase& ADiagramm, QWidget* AParent, int ADefaultWidth, int ADefaultHeight,
                  TDisplayKind ADisplayKind);
