/*
 * Fills combo boxes with fixed lists and draws the symbol list by hand. Reload in the base class
 * saves the index, lets the subclass's DoReload replace the items, and selects the index again.
 * For symbols, a delegate paints the rows of the open list and an event filter paints the closed
 * box; both go through PaintSymbolItem, which shifts the painter and calls MyOnDrawItem. Delegate
 * and filter hold a plain pointer to the wrapper, so the wrapper's destructor has to detach them.
 */
#include "ComboBoxWrapper.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/RunTime.h"
#include "Model/Base/Canvas.h"
#include "Model/Base/ZeichenRoutinen.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QListView>
#include <QPaintEvent>
#include <QSignalBlocker>
#include <QStylePainter>

#include <array>
#include <exception>

// --- TComboBoxWrapperBase ------------------------------------------------------------------------

TComboBoxWrapperBase::TComboBoxWrapperBase(QComboBox* AComboBox) : FComboBox(AComboBox)
{
    // Runs the base's empty DoReload, so the items stay as they are; each subclass constructor
    // calls Reload again for its own list.
    Reload();
}

void TComboBoxWrapperBase::Reload()
{
    // The QPointer is null once the combo box has been destroyed; a later reload then does
    // nothing.
    if (!FComboBox)
        return;
    // Refilling is no choice of the user: nobody is told.
    const QSignalBlocker blocker(FComboBox.data());
    // Has to be read before DoReload, whose clear() drops the selection. A box that was empty
    // gives -1, which also undoes the automatic selection of the first added item, so a new box
    // starts with nothing selected.
    FOldIndex = FComboBox->currentIndex();
    DoReload();
    FComboBox->setCurrentIndex(FOldIndex);
}

// --- TAngleDistanceComboboxWrapper ---------------------------------------------------------------

TAngleDistanceComboboxWrapper::TAngleDistanceComboboxWrapper(QComboBox* AComboBox) : TComboBoxWrapperBase(AComboBox)
{
    AComboBox->setEditable(false);
    Reload();
}

void TAngleDistanceComboboxWrapper::DoReload()
{
    // The position is what callers get, so index 5 means 10 degrees; inserting or reordering
    // entries changes the meaning of the indexes after it.
    static constexpr std::array<const char*, 11> CDistances = {"2",  "3",  "5",  "6",  "9", "10",
                                                               "15", "18", "30", "45", "90"};
    ComboBox()->clear();
    for (const char* distance : CDistances)
        ComboBox()->addItem(QString::fromLatin1(distance));
}

// --- TSymbolSizeComboboxWrapper ------------------------------------------------------------------

TSymbolSizeComboboxWrapper::TSymbolSizeComboboxWrapper(QComboBox* AComboBox) : TComboBoxWrapperBase(AComboBox)
{
    AComboBox->setEditable(false);
    Reload();
}

void TSymbolSizeComboboxWrapper::DoReload()
{
    ComboBox()->clear();
    // The texts are fetched anew at each reload, while the order fixes the meaning: index 0 is
    // ssSmall, 2 is ssLarge.
    for (TSymbolSize size : {ssSmall, ssNormal, ssLarge})
        ComboBox()->addItem(QString::fromStdString(SymbolSizeAsText(size)));
}

// --- TSymbolComboboxWrapper ----------------------------------------------------------------------

TSymbolComboboxWrapper::TSymbolComboboxWrapper(QComboBox* AComboBox) : TComboBoxWrapperBase(AComboBox)
{
    AComboBox->setEditable(false);
    // Kept before it is replaced, so that the destructor can hand it back to the view.
    FOldDelegate = AComboBox->view()->itemDelegate();
    FDelegate = new TSymbolItemDelegate(this, AComboBox);
    AComboBox->view()->setItemDelegate(FDelegate);
    // Lets the view take one item's size for all, which fits the constant height that the
    // delegate's sizeHint returns.
    if (auto* list = qobject_cast<QListView*>(AComboBox->view()))
        list->setUniformItemSizes(true);
    FBoxPainter = new TSymbolBoxPainter(this, AComboBox);
    Reload();
}

TSymbolComboboxWrapper::~TSymbolComboboxWrapper()
{
    if (ComboBox() != nullptr)
    {
        // The filter and the delegate must be detached at once: deleteLater frees them only later,
        // and a paint event before that would use the destroyed wrapper.
        ComboBox()->removeEventFilter(FBoxPainter);
        ComboBox()->view()->setItemDelegate(FOldDelegate);
        ComboBox()->update();
    }
    if (FBoxPainter)
        FBoxPainter->deleteLater();
    if (FDelegate)
        FDelegate->deleteLater();
}

void TSymbolComboboxWrapper::DoReload()
{
    // The order has to match the cases in MyOnDrawItem, which takes the item index as a symbol,
    // with the filled forms at the odd positions.
    static constexpr std::array<const char*, 8> CNames = {"syTriangle",      "syTriangleFilled", "syDiamond",
                                                          "syDiamondFilled", "sySquare",         "sySquareFilled",
                                                          "syCircle",        "syCircleFilled"};
    ComboBox()->clear();
    for (const char* name : CNames)
        ComboBox()->addItem(QString::fromLatin1(name));
}

void TSymbolComboboxWrapper::MyOnDrawItem(QComboBox* AControl, TCanvas& ACanvas, int AIndex, const QRect& ARect,
                                          int AState)
{
    const TGraphicsColor oldBrushColor = ACanvas.Brush.Color;
    try
    {
        // Red in the BBGGRR order; a selected item gets a white symbol on the highlight colour
        // instead. Unselected, the background is the brush colour that the caller has set.
        TGraphicsColor symbolColor = 0x0000FF;
        if ((AState & odSelected) != 0)
        {
            symbolColor = 0xFFFFFF;
            ACanvas.Brush.Color = FromQColor(AControl->palette().color(QPalette::Highlight));
        }
        ACanvas.Brush.Style = bsSolid;
        // QRect's right() and bottom() name the last pixel inside, so one is added: a row from 60
        // with height 20 has bottom() 79 and is passed as 80.
        ACanvas.FillRect(ARect.left(), ARect.top(), ARect.right() + 1, ARect.bottom() + 1);

        const int itemHeight = ARect.height();
        // The centre comes from the index and the item height, as the list's own coordinates are.
        const int verticalOffset = (AState & odComboBoxEdit) != 0 ? 2 : AIndex * itemHeight;
        // Row 3 with height 20 gives offset 60 and centre height 70; the closed box with the same
        // height gives 2 + 10 = 12. The horizontal centre uses the width alone, so ARect has to
        // start at 0.
        const TPoint center{ARect.width() / 2, verticalOffset + itemHeight / 2};
        const int size = itemHeight / 2;
        const bool filled = AIndex % 2 == 1;
        switch (AIndex)
        {
        case syTriangle:
        case syTriangleFilled:
            DrawTriangleSymbol(ACanvas, center, symbolColor, size, filled);
            break;
        case syDiamond:
        case syDiamondFilled:
            DrawDiamondSymbol(ACanvas, center, symbolColor, size, filled);
            break;
        case sySquare:
        case sySquareFilled:
            DrawSquareSymbol(ACanvas, center, symbolColor, size, filled);
            break;
        case syCircle:
        case syCircleFilled:
            DrawCircleSymbol(ACanvas, center, symbolColor, size, filled);
            break;
        default:
            throw Exception(Format("Unerwarteter Index (%d) in TSymbolComboboxWrapper.MyOnDrawItem", {AIndex}));
        }
    }
    catch (...)
    {
        ACanvas.Brush.Color = oldBrushColor;
        throw;
    }
    ACanvas.Brush.Color = oldBrushColor;
}

void PaintSymbolItem(TSymbolComboboxWrapper& AWrapper, QComboBox* AComboBox, QPainter& APainter, int AIndex,
                     const QRect& ARect, int AState)
{
    // Must be the same formula as verticalOffset in MyOnDrawItem, so that the shift below cancels
    // it. Row 3 of height 20, scrolled to top 20, has offset 60 and shift -40: its centre at 70
    // lands on 30, the middle of the visible row.
    const int offset = (AState & odComboBoxEdit) != 0 ? 2 : AIndex * ARect.height();
    APainter.save();
    APainter.translate(ARect.left(), ARect.top() - offset);
    {
        // The inner block ends the canvas before the painter's state is restored.
        TPainterCanvas canvas(APainter);
        canvas.Brush.Color = FromQColor(AComboBox->palette().color(QPalette::Base));
        try
        {
            AWrapper.MyOnDrawItem(AComboBox, canvas, AIndex, QRect(0, offset, ARect.width(), ARect.height()), AState);
        }
        catch (const std::exception&)
        {
            // An item the list should not have: it stays blank rather than break the painting.
        }
    }
    APainter.restore();
}

// --- Painting helpers ----------------------------------------------------------------------------

TSymbolItemDelegate::TSymbolItemDelegate(TSymbolComboboxWrapper* AWrapper, QObject* AParent)
    : QStyledItemDelegate(AParent), FWrapper(AWrapper)
{
}

void TSymbolItemDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption,
                                const QModelIndex& AIndex) const
{
    // Selection is the one state passed on; a row under the mouse or with the focus gets no look
    // of its own.
    const int state = AOption.state.testFlag(QStyle::State_Selected) ? odSelected : 0;
    PaintSymbolItem(*FWrapper, FWrapper->ComboBox(), *APainter, AIndex.row(), AOption.rect, state);
}

QSize TSymbolItemDelegate::sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex&) const
{
    // The width is at least 20 too, so an option with an empty rectangle still gives a 20 by 20
    // item.
    return {std::max(AOption.rect.width(), TSymbolComboboxWrapper::CItemHeight), TSymbolComboboxWrapper::CItemHeight};
}

TSymbolBoxPainter::TSymbolBoxPainter(TSymbolComboboxWrapper* AWrapper, QComboBox* AComboBox)
    : QObject(AComboBox), FWrapper(AWrapper)
{
    AComboBox->installEventFilter(this);
}

bool TSymbolBoxPainter::eventFilter(QObject* AObject, QEvent* AEvent)
{
    auto* comboBox = qobject_cast<QComboBox*>(AObject);
    // Other events go on to the combo box untouched, so mouse and keyboard work as usual.
    if (comboBox == nullptr || AEvent->type() != QEvent::Paint)
        return QObject::eventFilter(AObject, AEvent);
    // The frame and the arrow as the style draws them, the symbol instead of the text.
    QStylePainter painter(comboBox);
    QStyleOptionComboBox option;
    option.initFrom(comboBox);
    option.editable = false;
    option.frame = comboBox->hasFrame();
    option.subControls = QStyle::SC_All;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect edit =
        comboBox->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, comboBox);
    // With nothing selected the index is -1 and the edit field stays empty. odSelected is not
    // passed, so the closed box shows its symbol in the unselected colours.
    if (comboBox->currentIndex() >= 0)
        PaintSymbolItem(*FWrapper, comboBox, painter, comboBox->currentIndex(), edit, odComboBoxEdit);
    // Ends the handling of the paint event here; otherwise the combo box would paint itself over
    // the symbol, with the item's text.
    return true;
}
