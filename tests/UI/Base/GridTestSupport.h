#pragma once

// Driving a TDrawGrid from tests the way a user does: keys go to the open cell editor when there
// is one, else to the grid; clicks go to a cell's centre; drags are delivered as Qt's drag events.

#include "Model/Base/RecordingCanvas.h"
#include "UI/Base/DragDropSupport.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/SystemBeep.h"

#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QTest>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

// Counts system beeps while it lives instead of sounding them.
class TBeepCounter
{
public:
    TBeepCounter() : FPrevious(SetBeepHook([this] { ++Count; })) {}
    ~TBeepCounter() { SetBeepHook(FPrevious); }
    TBeepCounter(const TBeepCounter&) = delete;
    TBeepCounter& operator=(const TBeepCounter&) = delete;

    int Count = 0;

private:
    TBeepHook FPrevious;
};

inline QWidget* KeyTarget(TDrawGrid& AGrid)
{
    return AGrid.Editor() != nullptr ? AGrid.Editor() : static_cast<QWidget*>(&AGrid);
}

// The key goes down where the focus is and comes up where the focus is then: a key that opens or
// closes the editor is let go in the other widget, as on a screen.
inline void PressKey(TDrawGrid& AGrid, Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
{
    QTest::keyPress(KeyTarget(AGrid), AKey, AModifiers);
    QTest::keyRelease(KeyTarget(AGrid), AKey, AModifiers);
}

// Types the text character by character; the first one opens the editor.
inline void TypeText(TDrawGrid& AGrid, const char* AText)
{
    for (const char* c = AText; *c != '\0'; ++c)
    {
        QTest::keyPress(KeyTarget(AGrid), *c);
        QTest::keyRelease(KeyTarget(AGrid), *c);
    }
}

// Types AText, characters beyond ASCII too (a no-break space, a typographic minus), into the
// current cell's editor as the user's keyboard or input method puts it there.
inline void TypeUtf8(TDrawGrid& AGrid, const char* AText)
{
    AGrid.ShowEditor();
    if (auto* editor = qobject_cast<QLineEdit*>(AGrid.Editor()); editor != nullptr)
    {
        editor->selectAll();
        editor->insert(QString::fromUtf8(AText));
    }
}

// Types the cells one after the other, each ended with Tab, as rows are typed.
inline void TypeCellsWithTab(TDrawGrid& AGrid, std::initializer_list<std::string> ACells)
{
    for (const std::string& cell : ACells)
    {
        TypeText(AGrid, cell.c_str());
        PressKey(AGrid, Qt::Key_Tab);
    }
}

// A number written with "," as decimal separator, as typed in German, or with "." otherwise.
inline std::string InNotation(std::string AText, bool AGerman)
{
    if (!AGerman)
        std::replace(AText.begin(), AText.end(), ',', '.');
    return AText;
}

inline void ClickCell(TDrawGrid& AGrid, int ACol, int ARow)
{
    QTest::mouseClick(AGrid.viewport(), Qt::LeftButton, Qt::NoModifier, AGrid.CellRect(ACol, ARow).center());
}

// What the grid's owner draws into a cell, recorded: the calls of one kind.
inline std::vector<TCanvasCall> DrawCell(TDrawGrid& AGrid, int ACol, int ARow, TCanvasOp AOp)
{
    TRecordingCanvas canvas;
    AGrid.OnDrawCell(&AGrid, ACol, ARow, QRect(0, 0, 80, 20), canvas);
    return canvas.CallsOf(AOp);
}

// Whether the owner fills a cell red, the colour of a wrong value.
inline bool FilledRed(TDrawGrid& AGrid, int ACol, int ARow)
{
    const auto fills = DrawCell(AGrid, ACol, ARow, coFillRect);
    return !fills.empty() && fills.back().Brush.Color == 0x0000FFu;
}

inline std::string CellText(TDrawGrid& AGrid, int ACol, int ARow)
{
    const auto texts = DrawCell(AGrid, ACol, ARow, coText);
    return texts.empty() ? std::string() : texts.front().Text;
}

struct TDragAnswer
{
    bool Accepted = false;
    Qt::DropAction Action = Qt::IgnoreAction;
};

// Enters a widget with a drag and moves over a point; the answer of the move.
inline TDragAnswer DragOver(QWidget* ATarget, const QMimeData& AData, QPoint APoint,
                            Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
{
    QDragEnterEvent enter(APoint, Qt::MoveAction | Qt::CopyAction, &AData, Qt::LeftButton, AModifiers);
    QCoreApplication::sendEvent(ATarget, &enter);
    QDragMoveEvent move(APoint, Qt::MoveAction | Qt::CopyAction, &AData, Qt::LeftButton, AModifiers);
    QCoreApplication::sendEvent(ATarget, &move);
    return {move.isAccepted(), move.dropAction()};
}

// Drops at a point when the drag over it is accepted, as Qt does; returns whether it dropped.
inline bool DropAt(QWidget* ATarget, const QMimeData& AData, QPoint APoint,
                   Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
{
    if (!DragOver(ATarget, AData, APoint, AModifiers).Accepted)
    {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(ATarget, &leave);
        return false;
    }
    QDropEvent drop(QPointF(APoint), Qt::MoveAction | Qt::CopyAction, &AData, Qt::LeftButton, AModifiers);
    QCoreApplication::sendEvent(ATarget, &drop);
    return true;
}
