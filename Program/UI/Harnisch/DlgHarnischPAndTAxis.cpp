/*
 * Lets the user set how the P and T axes are drawn, and the angle of friction. The controls for P
 * and T come in pairs that share a handler, and the sender decides which setter of the layer is
 * called. Item fetches that layer from the document for each call, and without a document the
 * handlers do nothing. DoUpdateDisplay goes the other way and fills the controls, blocking the
 * signals of the boxes and the number field so that loading is not taken for editing.
 */
#include "DlgHarnischPAndTAxis.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/ScopedValue.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "Model/Harnisch/RenderItemsHarnisch.h"
#include "UI/Base/ColorButton.h"
#include "UI/Base/ComboBoxWrapper.h"
#include "UI/Base/NumberField.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{
QComboBox* NewComboBox(QWidget* AParent, const char* AName)
{
    auto* box = new QComboBox(AParent);
    box->setObjectName(QString::fromLatin1(AName));
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

// A symbol box shows only the symbols, never its item texts: it needs room for a symbol, not for
// the texts.
QComboBox* NewSymbolBox(QWidget* AParent, const char* AName)
{
    QComboBox* box = NewComboBox(AParent, AName);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The width now follows from four characters and the icon instead of the longest item.
    box->setMinimumContentsLength(4);
    return box;
}

// One frame: the switch on top, below it symbol, size and colour.
QGroupBox* NewAxisFrame(QWidget* AParent, QCheckBox* ADraw, QComboBox* ASymbol, QComboBox* ASize, TColorButton* AColor)
{
    auto* frame = new QGroupBox(AParent);
    // The controls were created as children of the panel. Adding them to this layout makes them
    // children of the frame, so they move and hide with it.
    auto* layout = new QGridLayout(frame);
    layout->addWidget(ADraw, 0, 0, 1, 3);
    layout->addWidget(ASymbol, 1, 0);
    layout->addWidget(ASize, 1, 1);
    layout->addWidget(AColor, 1, 2);
    // The empty fourth column takes the spare width, so the three controls stay together on the
    // left.
    layout->setColumnStretch(3, 1);
    return frame;
}

// setChecked emits toggled when the state changes, and the handlers would write the value just
// read back into the document and signal a change.
void SetChecked(QCheckBox* ABox, bool AValue)
{
    const QSignalBlocker blocker(ABox);
    ABox->setChecked(AValue);
}

// Blocked for the same reason as in SetChecked. The value of a symbol or size serves directly as
// the item index.
void SetIndex(QComboBox* ABox, int AValue)
{
    const QSignalBlocker blocker(ABox);
    ABox->setCurrentIndex(AValue);
}
} // namespace

TDlgHarnischPAndTAxis::TDlgHarnischPAndTAxis(QWidget* TheOwner) : TDlgHarnischPlugInBase(TheOwner)
{
    auto* layout = new QVBoxLayout(this);
    edShowAxis = new QCheckBox(this);
    edShowAxis->setObjectName(QStringLiteral("edShowAxis"));
    layout->addWidget(edShowAxis);

    edDrawP = new QCheckBox(this);
    edDrawP->setObjectName(QStringLiteral("edDrawP"));
    edSymbolP = NewSymbolBox(this, "edSymbolP");
    edSizeP = NewComboBox(this, "edSizeP");
    edColorP = new TColorButton(this);
    edColorP->setObjectName(QStringLiteral("edColorP"));
    gbP = NewAxisFrame(this, edDrawP, edSymbolP, edSizeP, edColorP);
    layout->addWidget(gbP);

    edDrawT = new QCheckBox(this);
    edDrawT->setObjectName(QStringLiteral("edDrawT"));
    edSymbolT = NewSymbolBox(this, "edSymbolT");
    edSizeT = NewComboBox(this, "edSizeT");
    edColorT = new TColorButton(this);
    edColorT->setObjectName(QStringLiteral("edColorT"));
    gbT = NewAxisFrame(this, edDrawT, edSymbolT, edSizeT, edColorT);
    layout->addWidget(gbT);

    auto* frictionRow = new QHBoxLayout;
    lblReibung = new QLabel(this);
    edReibung = new TNumberSpinBox(qkAngle, this);
    edReibung->setObjectName(QStringLiteral("edReibung"));
    edReibung->setRange(0, 90);
    // The same value DoUpdateDisplay shows while there is no document.
    edReibung->setValue(30);
    edReibung->setAlignment(Qt::AlignRight);
    lblReibung->setBuddy(edReibung);
    frictionRow->addWidget(lblReibung);
    frictionRow->addWidget(edReibung);
    frictionRow->addStretch(1);
    layout->addLayout(frictionRow);
    layout->addStretch(1);

    // Made before the signals are connected, so nothing the wrappers do to the boxes here can
    // reach the handlers.
    ewSymbolP = std::make_unique<TSymbolComboboxWrapper>(edSymbolP);
    ewSymbolT = std::make_unique<TSymbolComboboxWrapper>(edSymbolT);
    ewSizeP = std::make_unique<TSymbolSizeComboboxWrapper>(edSizeP);
    ewSizeT = std::make_unique<TSymbolSizeComboboxWrapper>(edSizeT);

    connect(edShowAxis, &QCheckBox::toggled, this, [this] { edShowAxisChange(); });
    // Each lambda keeps its own box and passes it on as the sender, which is how the shared
    // handler tells P from T.
    for (QCheckBox* box : {edDrawP, edDrawT})
        connect(box, &QCheckBox::toggled, this, [this, box] { edDrawXXXChange(box); });
    for (QComboBox* box : {edSymbolP, edSymbolT})
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] { edSymbolXXXChange(box); });
    for (QComboBox* box : {edSizeP, edSizeT})
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] { edSizeXXXChange(box); });
    for (TColorButton* button : {edColorP, edColorT})
        connect(button, &TColorButton::ColorChanged, this, [this, button] { edColorXXXColorChanged(button); });
    connect(edReibung, &QSpinBox::valueChanged, this, [this] { edReibungChange(edReibung); });
    // Possible only now that all controls exist. Without a document it puts in the defaults of
    // DoUpdateDisplay.
    UpdateDisplay();
}

TDlgHarnischPAndTAxis::~TDlgHarnischPAndTAxis()
{
    ReleasePlotInfo();
    // The wrappers give their boxes back before the boxes go.
    ewSymbolP.reset();
    ewSymbolT.reset();
    ewSizeP.reset();
    ewSizeT.reset();
}

TRIHarnischPandTAxis* TDlgHarnischPAndTAxis::Item() const
{
    if (PlotInfo() == nullptr)
        return nullptr;
    // The cast is unchecked and relies on the document keeping a layer of this type at
    // riPandTAxis. The document owns the layer; it is fetched anew each time, so no pointer
    // outlives a change of document.
    return static_cast<TRIHarnischPandTAxis*>(PlotInfo()->RenderItems()[TPlotInfoHarnischDaten::riPandTAxis]);
}

void TDlgHarnischPAndTAxis::DoUpdateDisplay()
{
    // Without a layer the controls show defaults: friction 30, a triangle for P, a circle for T,
    // normal sizes, colour 0 and all switches off.
    const TRIHarnischPandTAxis* item = Item();
    {
        const QSignalBlocker blocker(edReibung);
        edReibung->setValue(item != nullptr ? item->Reibung() : 30);
    }
    SetIndex(edSymbolP, item != nullptr ? item->SymbolP() : syTriangle);
    SetIndex(edSymbolT, item != nullptr ? item->SymbolT() : syCircle);
    SetIndex(edSizeP, item != nullptr ? item->SizeP() : ssNormal);
    SetIndex(edSizeT, item != nullptr ? item->SizeT() : ssNormal);
    // The layer's general colour serves the P axes, and only T has a colour property of its own.
    // edColorXXXColorChanged writes them back in the same way.
    edColorP->SetColor(item != nullptr ? item->GetColor() : 0);
    edColorT->SetColor(item != nullptr ? item->ColorT() : 0);
    SetChecked(edShowAxis, item != nullptr && item->GetActive());
    SetChecked(edDrawP, item != nullptr && item->DrawP());
    SetChecked(edDrawT, item != nullptr && item->DrawT());
}

void TDlgHarnischPAndTAxis::edShowAxisChange()
{
    TRIHarnischPandTAxis* item = Item();
    if (item == nullptr)
        return;
    // The layer takes the new state even when the tick came from edDrawXXXChange; only the signal
    // is held back then.
    item->SetActive(edShowAxis->isChecked());
    // A P or T switch signals once itself.
    if (!FDrawPOderDrawTWirdAktualisiert)
        SignalChange();
}

void TDlgHarnischPAndTAxis::edDrawXXXChange(QObject* ASender)
{
    TRIHarnischPandTAxis* item = Item();
    if (item == nullptr)
        return;
    // qobject_cast gives nullptr for an object of another type, which then fails the comparison
    // below like any foreign box.
    auto* box = qobject_cast<QCheckBox*>(ASender);
    if (box != edDrawP && box != edDrawT)
        throw Exception("Unerwarteter Sender in TDlgHarnischPAndTAxis.edDrawXXXChange");
    {
        // Ticking P while the layer is hidden sets DrawP, then ticks edShowAxis; its handler
        // activates the layer but sees this flag and stays silent. The flag returns to its old
        // value at the end of the block, even after an exception. Unticking P or T leaves the
        // layer switch as it is.
        const TScopedValue updating(FDrawPOderDrawTWirdAktualisiert, true);
        if (box == edDrawP)
            item->SetDrawP(box->isChecked());
        else
            item->SetDrawT(box->isChecked());
        // Asking for P or T axes shows the layer.
        if (box->isChecked() && !DisplayIsUpdating())
            edShowAxis->setChecked(true);
    }
    // Stands after the block, so the flag is already reset and the two changes are announced once,
    // together.
    SignalChange();
}

void TDlgHarnischPAndTAxis::edSymbolXXXChange(QObject* ASender)
{
    TRIHarnischPandTAxis* item = Item();
    if (item == nullptr)
        return;
    // The item index is cast straight to TSymbol, so the items of the box must stand in the order
    // of that enumeration.
    auto* box = qobject_cast<QComboBox*>(ASender);
    if (box == edSymbolP)
        item->SetSymbolP(static_cast<TSymbol>(box->currentIndex()));
    else if (box == edSymbolT)
        item->SetSymbolT(static_cast<TSymbol>(box->currentIndex()));
    else
        throw Exception("Unerwarteter Sender in TDlgHarnischPAndTAxis.edSymbolXXXChange");
    SignalChange();
}

void TDlgHarnischPAndTAxis::edSizeXXXChange(QObject* ASender)
{
    TRIHarnischPandTAxis* item = Item();
    if (item == nullptr)
        return;
    // The size boxes depend on the order of TSymbolSize in the same way.
    auto* box = qobject_cast<QComboBox*>(ASender);
    if (box == edSizeP)
        item->SetSizeP(static_cast<TSymbolSize>(box->currentIndex()));
    else if (box == edSizeT)
        item->SetSizeT(static_cast<TSymbolSize>(box->currentIndex()));
    else
        throw Exception("Unerwarteter Sender in TDlgHarnischPAndTAxis.edSizeXXXChange");
    SignalChange();
}

void TDlgHarnischPAndTAxis::edColorXXXColorChanged(QObject* ASender)
{
    TRIHarnischPandTAxis* item = Item();
    if (item == nullptr)
        return;
    auto* button = qobject_cast<TColorButton*>(ASender);
    if (button == edColorP)
        item->SetColor(button->Color());
    else if (button == edColorT)
        item->SetColorT(button->Color());
    else
        throw Exception("Unerwarteter Sender in TDlgHarnischPAndTAxis.edColorXXXColorChanged");
    SignalChange();
}

void TDlgHarnischPAndTAxis::edReibungChange(QObject* ASender)
{
    if (PlotInfo() == nullptr)
        return;
    if (ASender != edReibung)
        throw Exception("Unerwarteter Sender in TDlgHarnischPAndTAxis.edReibungChange");
    // The angle is set on the document, unlike the symbols, sizes and colours, which are set on
    // the layer. DoUpdateDisplay reads it back through the layer's Reibung().
    PlotInfo()->SetReibung(edReibung->value());
    SignalChange();
}

void TDlgHarnischPAndTAxis::AfterTranslation()
{
    TDlgHarnischPlugInBase::AfterTranslation();
    SetBaseCaption(tr("P und T Achsen"));
    edShowAxis->setText(tr("Achsen zeichnen"));
    edDrawP->setText(tr("P Achsen zeichnen"));
    edDrawT->setText(tr("T Achsen zeichnen"));
    lblReibung->setText(tr("Innere Reibung"));
    // The size boxes are reloaded so that their item texts follow the new language. The symbol
    // boxes show no texts and are left alone.
    ewSizeP->Reload();
    ewSizeT->Reload();
}
