/*
 * Runs one chosen calculation at a time on whole-degree input and collects the answers as lines of
 * text. The elements in LCEs carry the arithmetic: choosing a row in edSelector makes one of them
 * current, and that element sets up the parameter grid, judges the input and delivers the result
 * lines. Edits of the grid lead to ActionListUpdate, which decides whether ActCalculate is
 * enabled. A change of language rebuilds the elements and the selector, so the chosen row is noted
 * before it and chosen again after it.
 */
#include "UI/Calculator/DlgLinearCalculator.h"

#include "Mathematik/Exceptions.h"
#include "Model/Base/DocumentFile.h"
#include "UI/Base/ActionButton.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/Named.h"
#include "UI/Calculator/LinearCalculatorElements.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace
{
// The value editor takes digits only: no sign, no decimal separator.
class TDigitsOnlyDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Leaves the choice of editor to the base class and adds a validator only where that editor is
    // a QLineEdit. The pattern accepts 0, 045 and an empty text and refuses -5 or 4.5. The
    // validator is a child of the line edit and is deleted with it.
    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(AParent, AOption, AIndex);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), line));
        return editor;
    }
};
} // namespace

// The actions come first, since the button and the menu are built on them. FElementsExist is set
// only once the widgets stand; until then LoadCalculatorElements returns at once.
TDlgLinearCalculator::TDlgLinearCalculator(QWidget* AOwner) : TDlgBase(AOwner)
{
    setObjectName(QStringLiteral("DlgLinearCalculator"));
    resize(1006, 583);

    ActCalculate = NewAction("ActCalculate", &TDlgLinearCalculator::ActCalculateExecute);
    ActClearResult = NewAction("ActClearResult", &TDlgLinearCalculator::ActClearResultExecute);
    ActResultSaveAs = NewAction("ActResultSaveAs", &TDlgLinearCalculator::ActResultSaveAsExecute);
    ActClose = NewAction("ActClose", &TDlgLinearCalculator::ActCloseExecute);
    lbResult = Named(new QListWidget(this), "lbResult");
    edSelector = Named(new QListWidget(this), "edSelector");
    edSelector->setFixedWidth(296);
    edParameter = Named(new QTableWidget(1, 2, this), "edParameter");
    edParameter->setFixedWidth(256);
    edParameter->verticalHeader()->hide();
    edParameter->setItemDelegateForColumn(1, new TDigitsOnlyDelegate(edParameter));
    edParameter->horizontalHeader()->setStretchLastSection(true);
    btnCalculate = Named(new TActionButton(ActCalculate, this), "btnCalculate");

    auto* layout = new QGridLayout(this);
    layout->addWidget(lbResult, 0, 0, 1, 4);
    layout->addWidget(edSelector, 1, 0);
    layout->addWidget(edParameter, 1, 1);
    layout->addWidget(btnCalculate, 1, 2, Qt::AlignTop);
    layout->setRowStretch(0, 300);
    layout->setRowStretch(1, 247);
    layout->setColumnStretch(3, 1);
    NewMenu(MainMenu(), "mnDatei", {"ActClearResult", "ActResultSaveAs", nullptr, "ActClose"});

    // A click on the row that is already current sends no currentRowChanged, so itemClicked is
    // needed to set up its grid again. A click on another row runs the handler twice.
    connect(edSelector, &QListWidget::itemClicked, this, [this] { edSelectorClick(); });
    connect(edSelector, &QListWidget::currentRowChanged, this, [this] { edSelectorClick(); });
    connect(edParameter, &QTableWidget::itemChanged, this, [this] { ActionListUpdate(); });

    FElementsExist = true;
    LoadCalculatorElements();
    ActionListUpdate();
}

TDlgLinearCalculator::~TDlgLinearCalculator() = default;

void TDlgLinearCalculator::LoadCalculatorElements()
{
    if (!FElementsExist)
        return;
    // FCurrentLCE points into LCEs, so it is cleared before the next assignment destroys the old
    // elements.
    FCurrentLCE = nullptr;
    LCEs = CreateCalculatorElements();
    // Without the blocker, clearing the list could report a changed row and start a selection
    // while the list is being refilled.
    const QSignalBlocker blocker(edSelector);
    edSelector->clear();
    for (const auto& element : LCEs)
        edSelector->addItem(element->Caption());
}

void TDlgLinearCalculator::UpdateCurrentSelectedCalculatorElement()
{
    // A row is an index into LCEs because the captions were added in that order; -1, which means
    // no row, and a row past the end raise an Exception.
    const int row = edSelector->currentRow();
    if (row < 0 || row >= static_cast<int>(LCEs.size()))
        throw Exception("Unerwartete Auswahl in TDlgLinearCalculator");
    FCurrentLCE = LCEs[static_cast<std::size_t>(row)].get();
    {
        // Cells set by UpdateGrid would each send itemChanged and have the input judged on a
        // half-filled grid; the input is checked once afterwards instead.
        const QSignalBlocker blocker(edParameter);
        FCurrentLCE->UpdateGrid(*edParameter);
    }
    ActionListUpdate();
}

void TDlgLinearCalculator::edSelectorClick()
{
    if (edSelector->currentRow() != -1)
        UpdateCurrentSelectedCalculatorElement();
}

void TDlgLinearCalculator::ActionListUpdate()
{
    ActCalculate->setEnabled(FCurrentLCE != nullptr && FCurrentLCE->InputIsValid(*edParameter));
}

void TDlgLinearCalculator::ActCalculateExecute()
{
    // Judges the input again at the moment of use, so a null FCurrentLCE is not reached even if
    // the enabled state was out of date.
    ActionListUpdate();
    if (!ActCalculate->isEnabled())
        return;
    QStringList lines;
    FCurrentLCE->DoCalculation(*edParameter, lines);
    lbResult->addItems(lines);
    lbResult->setCurrentRow(lbResult->count() - 1);
    lbResult->scrollToItem(lbResult->currentItem());
}

void TDlgLinearCalculator::ActClearResultExecute()
{
    lbResult->clear();
}

void TDlgLinearCalculator::ActResultSaveAsExecute()
{
    TFileDialogOptions options;
    options.Title = CommandTitle("ActResultSaveAs");
    options.Filter = FSaveFilter;
    options.DefaultExt = QStringLiteral("txt");
    if (DialogService().SaveFileName(this, options))
        SaveResults(options.FileName);
}

void TDlgLinearCalculator::SaveResults(const QString& AFileName) const
{
    QByteArray text;
    // Rows a and b become a, CR LF, b, CR LF; an empty list hands an empty text on to be written.
    for (int row = 0; row < lbResult->count(); ++row)
        text += lbResult->item(row)->text().toUtf8() + "\r\n";
    WriteDocumentBytes(AFileName, text);
}

void TDlgLinearCalculator::ActCloseExecute()
{
    close();
}

void TDlgLinearCalculator::BeforeTranslation()
{
    TDlgBase::BeforeTranslation();
    // The selector is cleared while the elements are rebuilt, so its row has to be saved here; -1
    // means there is no choice to restore.
    FSelectedElement = edSelector->currentRow();
}

void TDlgLinearCalculator::AfterTranslation()
{
    TDlgBase::AfterTranslation();
    SetBaseCaption(tr("Linearrechner"));
    ActCalculate->setText(tr("Berechnen"));
    ActClearResult->setText(tr("Leeren"));
    ActResultSaveAs->setText(tr("Speichern &als ..."));
    ActClose->setText(tr("Schließen"));
    MainMenu()->findChild<QMenu*>(QStringLiteral("mnDatei"))->setTitle(tr("Datei"));
    // New captions in the new language; the chosen calculation is chosen again (its grid rebuilt).
    LoadCalculatorElements();
    if (FElementsExist && FSelectedElement != -1)
    {
        {
            // The row is set silently and the update called directly below, so the grid is set up
            // once and not a second time through currentRowChanged.
            const QSignalBlocker blocker(edSelector);
            edSelector->setCurrentRow(FSelectedElement);
        }
        UpdateCurrentSelectedCalculatorElement();
    }
    edParameter->setHorizontalHeaderLabels({tr("Parameter"), tr("Wert")});
    FSaveFilter = BuildFilter({tr("Text"), QStringLiteral("*.txt"), tr("Alle Dateien"), QStringLiteral("*.*")});
    ActionListUpdate();
}
