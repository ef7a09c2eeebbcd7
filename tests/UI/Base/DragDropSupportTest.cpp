/*
 * Checks how drag data travels from a source to a drop target, and who owns it on the way. A table
 * is wrapped in a spreadsheet selection and that in mime data; the target gets the selection back
 * from the event, asks its rules and, on a drop, records what arrived. Synthetic Qt events stand
 * in for the mouse, so each simulated move or drop must begin with an entry and end with a leave
 * or the drop. A flag set by the table's destructor shows when the data is freed.
 */
#include "UI/Base/DragDropSupport.h"

#include "Mathematik/DataImportContainer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

namespace
{

// A table that reports its end.
class TWatchedContainer : public TDataImportContainer
{
public:
    // The text reads as two rows of two cells, so GetText(1, 1), counted from zero, gives "4".
    explicit TWatchedContainer(bool& AFreed) : TDataImportContainer("1\t2\r\n3\t4"), FFreed(AFreed) {}
    ~TWatchedContainer() override { FFreed = true; }

private:
    // Written from the destructor, so the flag must outlive the table.
    bool& FFreed;
};

// A drop target that asks its rules, the way the grid and tree managers do.
class TDropTarget : public QWidget
{
public:
    TDropTarget()
    {
        setAcceptDrops(true);
        Rules.AddRule(
            TClassRef::Of<TDataImportContainer>(), TClassRef::AnyObject(), dmOnNode,
            [this](const TDDIBase& ADrag, const TDragDropObject&)
            {
                // The cast is unchecked: it holds because the TDDIBase drags sent to this target
                // are spreadsheet selections.
                const auto& Table = *static_cast<const TDDISpreadsheetSelection&>(ADrag).Container();
                // Each entry joins the Ctrl state with a cell's text, so one comparison covers the
                // chosen mode, the data and the order of drops.
                Dropped.push_back((ADrag.KeyControlPressed() ? "append " : "replace ") +
                                  std::string(Table.GetText(1, 1)));
            },
            [this](const TDDIBase&, const TDragDropObject&, TDropMode) { return Editable; });
    }

    TDragDropManager Rules;
    // Read through the captured this at each query, so a test can change it after the rule was
    // added.
    bool Editable = true;
    std::vector<std::string> Dropped;

protected:
    // An entry is a kind of move event in Qt, so both get the same answer from the rules.
    void dragEnterEvent(QDragEnterEvent* AEvent) override { dragMoveEvent(AEvent); }
    void dragMoveEvent(QDragMoveEvent* AEvent) override
    {
        if (TDDIBase* Drag = DragObjectOf(AEvent))
            AnswerDragMove(AEvent, *Drag, Rules.Accept(*Drag, this, dmOnNode));
        else
            AEvent->ignore();
    }
    void dropEvent(QDropEvent* AEvent) override
    {
        if (TDDIBase* Drag = DragObjectOf(AEvent))
            Rules.Execute(*Drag, this, dmOnNode);
    }
};

struct TMoveResult
{
    bool Accepted;
    Qt::DropAction Action;
};

// Qt delivers drag moves and drops only to the widget that accepted the drag's entry.
bool Enter(QWidget& ATarget, const QMimeData& AData, Qt::KeyboardModifiers AModifiers)
{
    // Both actions are offered, which leaves the choice between move and copy to the target.
    QDragEnterEvent Event(QPoint(5, 5), Qt::MoveAction | Qt::CopyAction, &AData, Qt::LeftButton, AModifiers);
    QCoreApplication::sendEvent(&ATarget, &Event);
    return Event.isAccepted();
}

void Leave(QWidget& ATarget)
{
    QDragLeaveEvent Event;
    QCoreApplication::sendEvent(&ATarget, &Event);
}

TMoveResult MoveOver(QWidget& ATarget, const QMimeData& AData, Qt::KeyboardModifiers AModifiers)
{
    // This result stands when the entry is refused, as no move is sent then.
    TMoveResult Result{false, Qt::IgnoreAction};
    if (Enter(ATarget, AData, AModifiers))
    {
        QDragMoveEvent Event(QPoint(6, 6), Qt::MoveAction | Qt::CopyAction, &AData, Qt::LeftButton, AModifiers);
        QCoreApplication::sendEvent(&ATarget, &Event);
        Result = {Event.isAccepted(), Event.dropAction()};
    }
    Leave(ATarget);
    return Result;
}

void DropOn(QWidget& ATarget, const QMimeData& AData, Qt::KeyboardModifiers AModifiers)
{
    if (!Enter(ATarget, AData, AModifiers))
        return Leave(ATarget);
    // A drop ends the drag at the widget, so no leave follows it.
    QDropEvent Event(QPointF(6, 6), Qt::MoveAction | Qt::CopyAction, &AData, Qt::LeftButton, AModifiers);
    QCoreApplication::sendEvent(&ATarget, &Event);
}

TEST(DragDropSupport, CtrlTurnsAReplacingDropIntoAnAppendingOne)
{
    TDropTarget Target;
    Target.show();
    // Declared before Data: locals die in reverse order, and the table's destructor still writes
    // here.
    bool Freed = false;
    TDDIMimeData Data(std::make_unique<TDDISpreadsheetSelection>(nullptr, std::make_unique<TWatchedContainer>(Freed)));

    const TMoveResult Plain = MoveOver(Target, Data, Qt::NoModifier);
    EXPECT_TRUE(Plain.Accepted);
    EXPECT_EQ(Plain.Action, Qt::MoveAction);
    const TMoveResult WithCtrl = MoveOver(Target, Data, Qt::ControlModifier);
    EXPECT_TRUE(WithCtrl.Accepted);
    EXPECT_EQ(WithCtrl.Action, Qt::CopyAction) << "the copy action is the one that shows the append cursor";

    DropOn(Target, Data, Qt::NoModifier);
    DropOn(Target, Data, Qt::ControlModifier);
    // The same data serves both drops: dropping reads the table and does not use it up.
    EXPECT_EQ(Target.Dropped, (std::vector<std::string>{"replace 4", "append 4"}));

    Target.Editable = false;
    EXPECT_FALSE(MoveOver(Target, Data, Qt::ControlModifier).Accepted);
    EXPECT_FALSE(Freed) << "the table lives as long as the drag";
}

TEST(DragDropSupport, ForeignDragsAreIgnored)
{
    TDropTarget Target;
    Target.show();
    QMimeData Text;
    Text.setText(QStringLiteral("1\t2"));
    EXPECT_FALSE(MoveOver(Target, Text, Qt::NoModifier).Accepted);

    // A drag object of ours that is no TDDIBase (as the fault-slip drags are) is not for the rules.
    TDDIMimeData Other(std::make_unique<TDataImportContainer>());
    // Only passed to the two lookup functions, never sent to a widget.
    const QDropEvent OtherDrop(QPointF(), Qt::MoveAction, &Other, Qt::LeftButton, Qt::NoModifier);
    EXPECT_NE(DragItemOf(&OtherDrop), nullptr);
    EXPECT_EQ(DragObjectOf(&OtherDrop), nullptr);
    EXPECT_FALSE(MoveOver(Target, Other, Qt::NoModifier).Accepted);
}

TEST(DragDropSupport, CancelledDragFreesItsTable)
{
    QWidget Source;
    bool Freed = false;
    std::unique_ptr<QDrag> Drag(CreateDrag(
        &Source, std::make_unique<TDDISpreadsheetSelection>(&Source, std::make_unique<TWatchedContainer>(Freed))));
    const QPixmap AppendCursor = Drag->dragCursor(Qt::CopyAction);
    ASSERT_FALSE(AppendCursor.isNull());
    EXPECT_EQ(AppendCursor.size(), QSize(32, 32));
    EXPECT_TRUE(Drag->dragCursor(Qt::MoveAction).isNull()) << "without Ctrl the usual drag cursor stays";
    // The hot spot at the top-left is the arrow's tip.
    EXPECT_NE(AppendCursor.toImage().pixelColor(0, 0).alpha(), 0);
    EXPECT_FALSE(Freed);
    // The drag was never started; deleting it deletes its mime data, and the table with that.
    Drag.reset();
    EXPECT_TRUE(Freed);
}

} // namespace
