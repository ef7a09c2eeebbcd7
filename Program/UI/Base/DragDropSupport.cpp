#include "DragDropSupport.h"

#include <QCoreApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolTip>
#include <QWidget>

#include <optional>

namespace
{
std::optional<QCursor> GDragAppendCursor;

// The append cursor: the arrow with a small plus box at its lower right, 32 x 32, hot spot at the
// arrow's tip in the top-left corner.
QPixmap DrawDragAppendPicture()
{
    QPixmap Picture(32, 32);
    Picture.fill(Qt::transparent);
    QPainter Painter(&Picture);
    Painter.setRenderHint(QPainter::Antialiasing, false);

    QPainterPath Arrow;
    Arrow.moveTo(0, 0);
    Arrow.lineTo(0, 16);
    Arrow.lineTo(4, 12);
    Arrow.lineTo(7, 19);
    Arrow.lineTo(9, 18);
    Arrow.lineTo(6, 11);
    Arrow.lineTo(11, 11);
    Arrow.closeSubpath();
    Painter.setPen(Qt::black);
    Painter.setBrush(Qt::white);
    Painter.drawPath(Arrow);

    const QRect Box(14, 16, 13, 13);
    Painter.setBrush(Qt::white);
    Painter.drawRect(Box);
    Painter.setPen(QPen(Qt::black, 2));
    Painter.drawLine(Box.left() + 3, Box.center().y() + 1, Box.right() - 2, Box.center().y() + 1);
    Painter.drawLine(Box.center().x() + 1, Box.top() + 3, Box.center().x() + 1, Box.bottom() - 2);
    return Picture;
}
} // namespace

TDDIMimeData::TDDIMimeData(std::unique_ptr<TObject> ADragObject) : FDragObject(std::move(ADragObject))
{
    // An empty payload under our own format, so that other programs see nothing they could take.
    setData(MimeType(), QByteArray());
}

TDDIMimeData::~TDDIMimeData() = default;

QString TDDIMimeData::MimeType()
{
    return QStringLiteral("application/x-varvelith-drag-object");
}

void InitializeCursors()
{
    if (!GDragAppendCursor)
        GDragAppendCursor = QCursor(DrawDragAppendPicture(), 0, 0);
}

QCursor ScreenCursor(TCursor ACursor)
{
    switch (ACursor)
    {
    case crMyDragAppendCursor:
        InitializeCursors();
        return *GDragAppendCursor;
    case crDrag:
        return QCursor(Qt::DragMoveCursor);
    case crNoDrop:
        return QCursor(Qt::ForbiddenCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

QDrag* CreateDrag(QObject* ASource, std::unique_ptr<TObject> ADragObject)
{
    auto* Drag = new QDrag(ASource);
    Drag->setMimeData(new TDDIMimeData(std::move(ADragObject)));
    Drag->setDragCursor(ScreenCursor(crMyDragAppendCursor).pixmap(), Qt::CopyAction);
    return Drag;
}

Qt::DropAction ExecuteDrag(QObject* ASource, std::unique_ptr<TObject> ADragObject)
{
    QDrag* Drag = CreateDrag(ASource, std::move(ADragObject));
    // Qt deletes the drag, and with it the drag object, once it has ended.
    const Qt::DropAction Action = Drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    // Ended anywhere, also by Escape: the tip of the last target goes with it.
    HideDropTip();
    return Action;
}

TObject* DragItemOf(const QDropEvent* AEvent)
{
    const auto* Data = qobject_cast<const TDDIMimeData*>(AEvent->mimeData());
    TObject* Item = Data ? Data->DragObject() : nullptr;
    if (auto* DragObject = dynamic_cast<TDragObject*>(Item))
        DragObject->SetKeyControlPressed(AEvent->modifiers().testFlag(Qt::ControlModifier));
    return Item;
}

TDDIBase* DragObjectOf(const QDropEvent* AEvent)
{
    return dynamic_cast<TDDIBase*>(DragItemOf(AEvent));
}

namespace
{
QString GDropTip;

void ShowDropTip(QWidget* ATarget, const QPoint& APosition, bool AAppend)
{
    GDropTip = AAppend ? QCoreApplication::translate("DragDrop", "Loslassen hängt die Daten an.")
                       : QCoreApplication::translate("DragDrop", "Loslassen ersetzt die Daten. Mit Strg: anhängen.");
    // Beside the cursor, not under it, where it would hide the place of the drop.
    QToolTip::showText(ATarget->mapToGlobal(APosition) + QPoint(16, 20), GDropTip, ATarget);
}
} // namespace

QString DropTip()
{
    return GDropTip;
}

void HideDropTip()
{
    if (GDropTip.isEmpty())
        return;
    GDropTip.clear();
    QToolTip::hideText();
}

void AnswerDragMove(QDragMoveEvent* AEvent, const TDragObject& ADragObject, bool AAccepted, QWidget* ATarget)
{
    // A table dropped replaces the target's data or, with Ctrl, is appended: which one, the user
    // reads beside the cursor before letting go.
    if (ATarget != nullptr && AAccepted && dynamic_cast<const TDDISpreadsheetSelection*>(&ADragObject) != nullptr)
        ShowDropTip(ATarget, AEvent->position().toPoint(), ADragObject.KeyControlPressed());
    else
        HideDropTip();

    switch (ADragObject.GetDragCursor(AAccepted))
    {
    case crMyDragAppendCursor:
        AEvent->setDropAction(Qt::CopyAction);
        AEvent->accept();
        break;
    case crDrag:
        AEvent->setDropAction(Qt::MoveAction);
        AEvent->accept();
        break;
    default:
        AEvent->ignore();
        break;
    }
}
