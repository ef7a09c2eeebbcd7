#pragma once

// Small helpers that fill a combo box with one of the program's fixed lists (net spacings, symbol
// sizes, symbols) and refill it after a language switch without losing the selection. The item
// index is the value: the ordinal of TSymbol or TSymbolSize, or the position in the spacing list.
// A wrapper does not own its combo box and must not outlive it.

#include "Mathematik/MyTypes.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStyledItemDelegate>

class QComboBox;
class TCanvas;

class TComboBoxWrapperBase
{
public:
    // Stores the combo box and loads it. A subclass's list is loaded by its own constructor, as
    // a constructor cannot reach an override.
    explicit TComboBoxWrapperBase(QComboBox* AComboBox);
    virtual ~TComboBoxWrapperBase() = default;
    TComboBoxWrapperBase(const TComboBoxWrapperBase&) = delete;
    TComboBoxWrapperBase& operator=(const TComboBoxWrapperBase&) = delete;

    QComboBox* ComboBox() const { return FComboBox.data(); }
    // Refills the items and selects the index that was selected before, without change signals.
    void Reload();

protected:
    // Fills the items; nothing in the base.
    virtual void DoReload() {}

private:
    QPointer<QComboBox> FComboBox;
    int FOldIndex = -1;
};

// The spacings of the net in degrees: "2" .. "90", every divisor of 90 but 1. No free text.
class TAngleDistanceComboboxWrapper : public TComboBoxWrapperBase
{
public:
    explicit TAngleDistanceComboboxWrapper(QComboBox* AComboBox);

protected:
    void DoReload() override;
};

// "Klein", "Normal", "Groß" in the user-interface language, in the order of TSymbolSize.
class TSymbolSizeComboboxWrapper : public TComboBoxWrapperBase
{
public:
    explicit TSymbolSizeComboboxWrapper(QComboBox* AComboBox);

protected:
    void DoReload() override;
};

enum TOwnerDrawStateFlag
{
    odSelected = 1 << 0,
    odComboBoxEdit = 1 << 1
};

// The symbols of TSymbol, drawn in the list and in the closed box; the item texts (the
// enumerators' names) are never shown.
class TSymbolComboboxWrapper : public TComboBoxWrapperBase
{
public:
    explicit TSymbolComboboxWrapper(QComboBox* AComboBox);
    // Gives the combo box its own painting back.
    ~TSymbolComboboxWrapper() override;

    // Draws item AIndex (0 .. 7) of the combo box. ARect is in the coordinates of the list, where
    // item i starts at i times the item height (the closed box: its edit field, starting at 2);
    // AState holds TOwnerDrawStateFlag values. Another index raises Exception after the canvas's
    // brush is restored.
    void MyOnDrawItem(QComboBox* AControl, TCanvas& ACanvas, int AIndex, const QRect& ARect, int AState);

    // The height of every item in the list.
    static constexpr int CItemHeight = 20;

protected:
    void DoReload() override;

private:
    QPointer<QObject> FBoxPainter;
    QPointer<QAbstractItemDelegate> FDelegate;
    QPointer<QAbstractItemDelegate> FOldDelegate;
};

// Paints the items of a symbol combo box's list through its wrapper.
class TSymbolItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    TSymbolItemDelegate(TSymbolComboboxWrapper* AWrapper, QObject* AParent);

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;

private:
    TSymbolComboboxWrapper* FWrapper;
};

// Paints the closed symbol combo box through its wrapper.
class TSymbolBoxPainter : public QObject
{
    Q_OBJECT

public:
    TSymbolBoxPainter(TSymbolComboboxWrapper* AWrapper, QComboBox* AComboBox);

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    TSymbolComboboxWrapper* FWrapper;
};

// Draws one item: the painter is moved so that the wrapper sees the rectangle in list
// coordinates, as MyOnDrawItem expects. Errors are not let out into Qt's painting.
void PaintSymbolItem(TSymbolComboboxWrapper& AWrapper, QComboBox* AComboBox, QPainter& APainter, int AIndex,
                     const QRect& ARect, int AState);
