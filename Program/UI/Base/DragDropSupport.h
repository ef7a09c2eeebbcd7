#pragma once

// Qt's side of our drag and drop. A drag object (TDDIBase and relatives, Model/Base/DragDrop.h)
// travels inside the drag's mime data, which Qt frees when the drag ends, dropped or cancelled;
// the drag object and whatever it owns go with it. Drags never leave the program.
//
// Cursor: a drag offers Move and Copy. A target answers a drag move through AnswerDragMove, which
// turns the drag object's cursor choice into a drop action: refused = ignored (no-drop cursor),
// accepted = Move (drag cursor), accepted with Ctrl = Copy, for which the drag shows our own
// "DragAppend" cursor.

#include "Model/Base/DragDrop.h"

#include <QCursor>
#include <QMimeData>

#include <memory>

class QDrag;
class QDragMoveEvent;
class QDropEvent;
class QWidget;

class TDDIMimeData : public QMimeData
{
    Q_OBJECT

public:
    // Any drag object of ours; the fault-slip drags are no TDDIBase and ride here too.
    explicit TDDIMimeData(std::unique_ptr<TObject> ADragObject);
    ~TDDIMimeData() override;

    TObject* DragObject() const { return FDragObject.get(); }

    // The format under which the mime data announces itself.
    static QString MimeType();

private:
    std::unique_ptr<TObject> FDragObject;
};

// Loads the "DragAppend" picture into screen cursor crMyDragAppendCursor. The main window calls
// it once; the cursor is also made on first use.
void InitializeCursors();
// The screen cursor of a number: our append cursor, the drag and no-drop cursors, else the arrow.
QCursor ScreenCursor(TCursor ACursor);

// A drag from ASource carrying the drag object, not yet started; the caller runs exec() on it
// or deletes it, which frees the drag object.
QDrag* CreateDrag(QObject* ASource, std::unique_ptr<TObject> ADragObject);
// Creates the drag and runs it; returns when it ends.
Qt::DropAction ExecuteDrag(QObject* ASource, std::unique_ptr<TObject> ADragObject);

// The drag object of ours an event carries, else null; a TDragObject gets its Ctrl state from the
// event's modifiers.
TObject* DragItemOf(const QDropEvent* AEvent);
// The TDDIBase an event carries, with its Ctrl state taken from the event's modifiers; null for
// drags of other kinds or from elsewhere.
TDDIBase* DragObjectOf(const QDropEvent* AEvent);
// Accepts or ignores a drag move so that the cursor is the drag object's GetDragCursor. Over a
// target given as ATarget, an accepted table from the table editor also gets a tip beside the
// cursor that says what the drop does: replace the target's data, or with Ctrl append to them.
void AnswerDragMove(QDragMoveEvent* AEvent, const TDragObject& ADragObject, bool AAccepted, QWidget* ATarget = nullptr);
// The tip of AnswerDragMove; empty while none is shown.
QString DropTip();
// Takes the tip away: the drag left the target or dropped.
void HideDropTip();
