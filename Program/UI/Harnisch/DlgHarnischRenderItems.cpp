/*
 * Shows the document's layers as a check list and, for the selected one, the property editors
 * registered for its class. Row n of the list stands for render item n of the document, and
 * RenderItemOf makes that step anew at each use. A change of selection or a display update
 * rebuilds the editors, whose getters and setters work directly on the layer; the manager's change
 * notice is passed on as SignalChange. The table of editors is filled by the constructor and again
 * after a change of language, because the captions are translated when the editors are registered.
 */
#include "DlgHarnischRenderItems.h"

#include "Mathematik/Exceptions.h"
#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"
#include "Model/Base/RenderItemsNetz.h"
#include "Model/Harnisch/PlotInfoHarnischDaten.h"
#include "Model/Harnisch/RenderItemsHarnisch.h"
#include "UI/Base/ColorBox.h"
#include "UI/Base/RenderItemEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace
{
constexpr int CListHeight = 184;
// Has to keep up with the Add calls for TRIHarnischPandTAxis: colour, symbol, size and draw switch
// for P and for T, plus the friction angle, so 2 * 4 + 1 = 9.
constexpr int CMostEditors = 9;
// The selection indices of the symbol and size boxes are the enumeration values.
constexpr int CSymbolCount = syCircleFilled + 1;
// Counts up to ssLarge, so a size added behind it is refused by EnumEditor until this line names
// the new last value. The symbol count depends on syCircleFilled in the same way.
constexpr int CSymbolSizeCount = ssLarge + 1;

// Editors of one property, by its getter and setter on the layer class TRI.
template <class TRI>
std::unique_ptr<TRIEIColorEditor> ColorEditor(const QString& ACaption, TGraphicsColor (TRI::*AGet)() const,
                                              void (TRI::*ASet)(TGraphicsColor))
{
    // The static_cast to TRI is unchecked, so the editor may only be registered for TRI itself or
    // a class derived from it. The lambdas hold copies of the member pointers and so stay usable
    // after this function has returned.
    return std::make_unique<TRIEIColorEditor>(
        ACaption,
        [AGet](TRIBase* ARI, QWidget* AControl)
        { qobject_cast<TColorBox*>(AControl)->SetSelected((static_cast<TRI*>(ARI)->*AGet)()); },
        [ASet](QWidget* AControl, TRIBase* ARI)
        { (static_cast<TRI*>(ARI)->*ASet)(qobject_cast<TColorBox*>(AControl)->Selected()); });
}

// Edits the colour held by TRIBase. Layers with several colours use it for one of them, such as
// Sigma 1 or P, and the caption tells the user which.
std::unique_ptr<TRIEIColorEditor> ItemColorEditor(const QString& ACaption)
{
    return ColorEditor<TRIBase>(ACaption, &TRIBase::GetColor, &TRIBase::SetColor);
}

template <class TRI>
std::unique_ptr<TRIEICheckboxEditor> CheckboxEditor(const QString& ACaption, bool (TRI::*AGet)() const,
                                                    void (TRI::*ASet)(bool))
{
    // The same unchecked cast as in ColorEditor applies: the registered layer class must match
    // TRI.
    return std::make_unique<TRIEICheckboxEditor>(
        ACaption,
        [AGet](TRIBase* ARI, QWidget* AControl)
        { qobject_cast<QCheckBox*>(AControl)->setChecked((static_cast<TRI*>(ARI)->*AGet)()); },
        [ASet](QWidget* AControl, TRIBase* ARI)
        { (static_cast<TRI*>(ARI)->*ASet)(qobject_cast<QCheckBox*>(AControl)->isChecked()); });
}

// A combo box whose selection index is the enumeration value 0 .. ACount - 1.
template <class TEditor, class TEnum>
std::unique_ptr<TEditor> EnumEditor(const QString& ACaption, TEnum (TRIHarnischPandTAxis::*AGet)() const,
                                    void (TRIHarnischPandTAxis::*ASet)(TEnum), int ACount, const char* AMessage)
{
    // The getter's result goes into setCurrentIndex by implicit conversion, so TEnum has to be an
    // unscoped enumeration, and the entries of the box must stand in the order of its values.
    return std::make_unique<TEditor>(
        ACaption,
        [AGet](TRIBase* ARI, QWidget* AControl)
        { qobject_cast<QComboBox*>(AControl)->setCurrentIndex((static_cast<TRIHarnischPandTAxis*>(ARI)->*AGet)()); },
        [ASet, ACount, AMessage](QWidget* AControl, TRIBase* ARI)
        {
            const int index = qobject_cast<QComboBox*>(AControl)->currentIndex();
            // A combo box without a selection reports -1. That and any index from ACount upwards
            // throw here, before the cast could make a value outside the enumeration and store it
            // in the layer.
            if (index < 0 || index >= ACount)
                throw Exception(Format(AMessage, {std::int64_t{index}}));
            (static_cast<TRIHarnischPandTAxis*>(ARI)->*ASet)(static_cast<TEnum>(index));
        });
}
} // namespace

TDlgHarnischRenderItems::TDlgHarnischRenderItems(QWidget* TheOwner)
    : TDlgHarnischPlugInBase(TheOwner), FRenderItemEditorManager(std::make_unique<TRenderItemEditorManager>())
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    edRenderItems = new QListWidget(Splitter1);
    edRenderItems->setObjectName(QStringLiteral("edRenderItems"));
    edEditors = new QScrollArea(Splitter1);
    edEditors->setObjectName(QStringLiteral("edEditors"));
    // The scroll area owns this panel. It stays the same for the life of the dialog; CreateEditors
    // hands it to the manager each time as the place for the editors.
    edEditors->setWidget(new QWidget);
    // Lets the panel grow with the visible area. The scroll bars then depend on the panel's
    // minimum size, which CreateEditors sets after each rebuild.
    edEditors->setWidgetResizable(true);
    edRenderItems->setMinimumHeight(CListHeight);
    // Room for the nine editors of the P and T layer, the most a layer has, at their font's height.
    const int editorRow = QComboBox().sizeHint().height() + 3;
    // With a combo box 22 pixels high a row takes 25, which gives 9 * 25 + 3 = 228 pixels plus the
    // frame at top and bottom.
    edEditors->setMinimumHeight(CMostEditors * editorRow + 3 + 2 * edEditors->frameWidth());
    // Both widgets are already children of the splitter; adding them again fixes their order. The
    // list is index 0 and the editors index 1, the one that the stretch factor below lets grow.
    Splitter1->addWidget(edRenderItems);
    Splitter1->addWidget(edEditors);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({CListHeight, CListHeight});
    layout->addWidget(Splitter1);

    FRenderItemEditorManager->SetOnEditorHasChanged([this](QWidget*) { SignalChange(); });
    connect(edRenderItems, &QListWidget::currentRowChanged, this, [this] { UpdateRenderItemEditors(); });
    // itemChanged is sent for a new text as well as for a new check mark, which is why the methods
    // that fill or rename the entries block the list's signals.
    connect(edRenderItems, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* AItem) { edRenderItemsClickCheck(AItem); });
    SetupRenderItemEditorInfos();
}

TDlgHarnischRenderItems::~TDlgHarnischRenderItems()
{
    // Must come before the manager is reset: it leads to DoUnRegistration, which still uses the
    // manager through CreateEditors.
    ReleasePlotInfo();
    FRenderItemEditorManager.reset();
}

TRIBase* TDlgHarnischRenderItems::RenderItemOf(int ARow) const
{
    // currentRow() is -1 while nothing is selected. This and a row beyond the last layer give
    // nullptr, so callers have to test the result or pass it on as "no layer".
    if (PlotInfo() == nullptr || ARow < 0 || ARow >= PlotInfo()->RenderItems().Count())
        return nullptr;
    return PlotInfo()->RenderItems()[ARow];
}

void TDlgHarnischRenderItems::DoRegistration()
{
    // SetPlotInfo registers before it calls UpdateDisplay, so DisplayIsUpdating is still false
    // here. Without the blocker, setCheckState would reach edRenderItemsClickCheck and be taken
    // for a user's click.
    const QSignalBlocker blocker(edRenderItems);
    for (const auto& item : PlotInfo()->RenderItems())
    {
        // Entries are appended in the order of the render items, which makes row and layer index
        // equal. This needs an empty list at the start, as DoUnRegistration leaves it.
        auto* entry = new QListWidgetItem(QString::fromStdString(item->GetName()), edRenderItems);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(item->GetActive() ? Qt::Checked : Qt::Unchecked);
    }
}

void TDlgHarnischRenderItems::DoUnRegistration()
{
    {
        const QSignalBlocker blocker(edRenderItems);
        edRenderItems->clear();
    }
    // The blocked clear() sends no currentRowChanged, so the manager is told here that there is no
    // layer any more, before ReleasePlotInfo forgets the document.
    CreateEditors(nullptr);
}

void TDlgHarnischRenderItems::DoUpdateDisplay()
{
    {
        // Only the marks of existing rows are brought up to date; the rows themselves are made in
        // DoRegistration. The blocker keeps the marks from being written back to the layers.
        const QSignalBlocker blocker(edRenderItems);
        for (int row = 0; row < edRenderItems->count(); ++row)
            if (TRIBase* item = RenderItemOf(row))
                edRenderItems->item(row)->setCheckState(item->GetActive() ? Qt::Checked : Qt::Unchecked);
    }
    // Called directly, because the selection has not moved and no signal would trigger the rebuild
    // that lets the editors show the layer's present values.
    UpdateRenderItemEditors();
}

void TDlgHarnischRenderItems::UpdateRenderItemEditors()
{
    CreateEditors(RenderItemOf(edRenderItems->currentRow()));
}

void TDlgHarnischRenderItems::CreateEditors(TRIBase* ARI)
{
    QWidget* panel = edEditors->widget();
    FRenderItemEditorManager->CreateEditors(ARI, this, panel);
    // The editors are placed by the manager; the scroll area scrolls over all of them.
    const QPoint corner = panel->childrenRect().bottomRight();
    // Children that cover 200 x 121 pixels from the origin end at (199, 120), so the panel gets a
    // minimum of 202 x 123. If the viewport is smaller than that, the scroll area shows its bars.
    panel->setMinimumSize(corner.x() + 3, corner.y() + 3);
}

void TDlgHarnischRenderItems::edRenderItemsClickCheck(QListWidgetItem* AItem)
{
    // The entry whose check mark changed, which need not be the selected one.
    TRIBase* item = RenderItemOf(edRenderItems->row(AItem));
    // Leaves the layer untouched when the row has none or when the mark was set by a display
    // update and not by the user.
    if (item == nullptr || DisplayIsUpdating())
        return;
    // The layer announces its change itself; the window redraws that layer and those above it.
    item->SetActive(AItem->checkState() == Qt::Checked);
    // A layer switched on for the first time since its data came draws every datum: as the
    // window's work, with the window answering meanwhile.
    if (TDlgBase* window = WindowOf(this))
        window->DrawDiagramsAhead();
}

void TDlgHarnischRenderItems::BeforeTranslation()
{
    TDlgHarnischPlugInBase::BeforeTranslation();
    // Only the pointer is kept, and AfterTranslation uses it without a further check. The document
    // and its layers therefore have to stay in place between the two calls.
    FSelectedRIBeforeTranslation = FRenderItemEditorManager ? FRenderItemEditorManager->RenderItem() : nullptr;
}

void TDlgHarnischRenderItems::AfterTranslation()
{
    TDlgHarnischPlugInBase::AfterTranslation();
    {
        const QSignalBlocker blocker(edRenderItems);
        for (int row = 0; row < edRenderItems->count(); ++row)
            if (TRIBase* item = RenderItemOf(row))
                edRenderItems->item(row)->setText(QString::fromStdString(item->GetName()));
    }
    // The table comes first, since the editors are created from it; in the reverse order they
    // would still carry the captions of the old language.
    SetupRenderItemEditorInfos();
    CreateEditors(FSelectedRIBeforeTranslation);
}

void TDlgHarnischRenderItems::SetupRenderItemEditorInfos()
{
    if (!FRenderItemEditorManager)
        return;
    TRenderItemEditorManager& manager = *FRenderItemEditorManager;
    // The method runs again after each change of language; without Clear every editor would be
    // registered a second time.
    manager.Clear();
    const QString color = QString::fromStdString(Tr("MyResourceStrings", "Farbe"));
    const QString normal = tr("Normal");
    const QString reverse = tr("Reverse");

    manager.Add<TRIScale>(ItemColorEditor(color));
    manager.Add<TRINorth>(ItemColorEditor(color));
    manager.Add<TRICenter>(ItemColorEditor(color));

    manager.Add<TRIHarnischVersatz>(ItemColorEditor(color));
    manager.Add<TRIHarnischVersatz>(
        ColorEditor(normal, &TRIHarnischVersatz::ColorNormal, &TRIHarnischVersatz::SetColorNormal));
    manager.Add<TRIHarnischVersatz>(
        ColorEditor(reverse, &TRIHarnischVersatz::ColorReverse, &TRIHarnischVersatz::SetColorReverse));
    manager.Add<TRIHarnischVersatz>(
        ColorEditor(tr("Dextral"), &TRIHarnischVersatz::ColorDextral, &TRIHarnischVersatz::SetColorDextral));
    manager.Add<TRIHarnischVersatz>(
        ColorEditor(tr("Sinistral"), &TRIHarnischVersatz::ColorSinistral, &TRIHarnischVersatz::SetColorSinistral));

    // The TRIBase colour stands for normal movement here, so no separate editor is registered for
    // it, unlike with TRIHarnischVersatz.
    manager.Add<TRIHarnischHoeppener>(ItemColorEditor(normal));
    manager.Add<TRIHarnischHoeppener>(
        ColorEditor(reverse, &TRIHarnischHoeppener::ColorReverse, &TRIHarnischHoeppener::SetColorReverse));
    manager.Add<TRIHarnischHoeppener>(
        ColorEditor(tr("Unbekannt"), &TRIHarnischHoeppener::ColorUnbekannt, &TRIHarnischHoeppener::SetColorUnbekannt));

    manager.Add<TRIHarnischSliplines>(ItemColorEditor(color));

    manager.Add<TRIHarnischStressAxis>(ItemColorEditor(tr("Sigma 1")));
    manager.Add<TRIHarnischStressAxis>(
        ColorEditor(tr("Sigma 2"), &TRIHarnischStressAxis::ColorSigma2, &TRIHarnischStressAxis::SetColorSigma2));
    manager.Add<TRIHarnischStressAxis>(
        ColorEditor(tr("Sigma 3"), &TRIHarnischStressAxis::ColorSigma3, &TRIHarnischStressAxis::SetColorSigma3));

    // Each plane is named by the two axes that span it. The Sigma2-3 plane is the one
    // perpendicular to Sigma 1, and like Sigma 1 above it takes the TRIBase colour.
    manager.Add<TRIHarnischStressPlanes>(ItemColorEditor(tr("Sigma2-3")));
    manager.Add<TRIHarnischStressPlanes>(
        ColorEditor(tr("Sigma1-3"), &TRIHarnischStressPlanes::ColorSigma13, &TRIHarnischStressPlanes::SetColorSigma13));
    manager.Add<TRIHarnischStressPlanes>(
        ColorEditor(tr("Sigma1-2"), &TRIHarnischStressPlanes::ColorSigma12, &TRIHarnischStressPlanes::SetColorSigma12));

    manager.Add<TRIHDPercentages>(ItemColorEditor(color));
    manager.Add<TRIHDPercentages>(std::make_unique<TRIEIIntegerSpinEditor>(
        tr("Faktor"),
        [](TRIBase* ARI, QWidget* AControl)
        { qobject_cast<QSpinBox*>(AControl)->setValue(static_cast<TRIHDPercentages*>(ARI)->ScaleFactor()); },
        [](QWidget* AControl, TRIBase* ARI)
        { static_cast<TRIHDPercentages*>(ARI)->SetScaleFactor(qobject_cast<QSpinBox*>(AControl)->value()); },
        1, 1, 10, qkMagnitude));

    using TPT = TRIHarnischPandTAxis;
    manager.Add<TPT>(ItemColorEditor(tr("P Farbe")));
    manager.Add<TPT>(EnumEditor<TRIEISymbolEditor>(tr("P Symbol"), &TPT::SymbolP, &TPT::SetSymbolP, CSymbolCount,
                                                   "Symbol-Index (%d) außerhalb des gültigen Bereichs"));
    manager.Add<TPT>(EnumEditor<TRIEISymbolSizeEditor>(tr("P Größe"), &TPT::SizeP, &TPT::SetSizeP, CSymbolSizeCount,
                                                       "SymbolSize-Index (%d) außerhalb des gültigen Bereichs"));
    manager.Add<TPT>(CheckboxEditor(tr("P Zeichnen"), &TPT::DrawP, &TPT::SetDrawP));
    manager.Add<TPT>(ColorEditor(tr("T Farbe"), &TPT::ColorT, &TPT::SetColorT));
    manager.Add<TPT>(EnumEditor<TRIEISymbolEditor>(tr("T Symbol"), &TPT::SymbolT, &TPT::SetSymbolT, CSymbolCount,
                                                   "Symbol-Index (%d) außerhalb des gültigen Bereichs"));
    manager.Add<TPT>(EnumEditor<TRIEISymbolSizeEditor>(tr("T Größe"), &TPT::SizeT, &TPT::SetSizeT, CSymbolSizeCount,
                                                       "SymbolSize-Index (%d) außerhalb des gültigen Bereichs"));
    manager.Add<TPT>(CheckboxEditor(tr("T Zeichnen"), &TPT::DrawT, &TPT::SetDrawT));
    // Through the document, so that the P and T counting grids follow the friction angle.
    manager.Add<TPT>(std::make_unique<TRIEIIntegerSpinEditor>(
        tr("Reibung"),
        [](TRIBase* ARI, QWidget* AControl)
        { qobject_cast<QSpinBox*>(AControl)->setValue(static_cast<TPT*>(ARI)->Reibung()); },
        [this](QWidget* AControl, TRIBase* ARI)
        {
            const int value = qobject_cast<QSpinBox*>(AControl)->value();
            // Without a document only the layer's own angle can be set. The lambda captures the
            // panel, so it must not outlive it; the manager that holds it is owned by the panel
            // and reset in its destructor.
            if (PlotInfo() != nullptr)
                PlotInfo()->SetReibung(value);
            else
                static_cast<TPT*>(ARI)->SetReibung(value);
        },
        0, 1, 90, qkAngle));
}
