/*
 * Edits the great-circle routes of one attached rose document: a grid shows them, the clipboard
 * commands export and import them, and a chosen text file goes to TDlgImportCSV, which gets the
 * document's own route list to write into. The document is borrowed, so SetPlotInfo links the grid
 * and a change callback to it, and UnlinkOldPlotInfo undoes both when the document changes, the
 * window closes or it is destroyed. Copy, paste and file import do nothing while no document is
 * attached. The document's callback reloads the grid.
 */
#include "UI/Richtungsrose/DlgOrthodrome.h"

#include "Mathematik/DataImportContainer.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Richtungsrose/PlotInfoRichtungsRose2.h"
#include "UI/Base/ClipboardTable.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/ImportQuestion.h"
#include "UI/Base/Named.h"
#include "UI/Richtungsrose/DlgImportCSV.h"
#include "UI/Richtungsrose/GridManagerRichtungsrose.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

namespace
{
// Registering and unregistering must pass the same owner and cookie, or the callback would stay
// behind with a dangling window pointer.
constexpr int CCookie = 1;
} // namespace

TDlgOrthodrome::TDlgOrthodrome(QWidget* AOwner) : TDlgBase(AOwner)
{
    setObjectName(QStringLiteral("DlgOrthodrome"));
    resize(620, 360);
    NewAction("ActFileOpen", &TDlgOrthodrome::ActFileOpenExecute);
    NewAction("ActClose", &TDlgOrthodrome::ActCloseExecute);
    NewAction("ActCopy", &TDlgOrthodrome::ActCopyExecute);
    connect(NewAction("ActPaste"), &QAction::triggered, this, [this] { PasteFromClipboard(false); });
    connect(NewAction("ActAppend"), &QAction::triggered, this, [this] { PasteFromClipboard(true); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    edOrthodrome = Named(new TDrawGrid(this), "edOrthodrome");
    edOrthodrome->SetFixedCols(0);
    std::vector<TGridColumn> columns(4, TGridColumn{{}, taCenter, cbsAuto, 128});
    columns.push_back(TGridColumn{{}, taCenter, cbsButtonColumn, 70});
    edOrthodrome->SetColumns(std::move(columns));
    for (int col = 0; col < 4; ++col)
        edOrthodrome->SetColumnWidestText(col, "-179.999999");
    layout->addWidget(edOrthodrome);

    NewMenu(MainMenu(), "mnDatei", {"ActFileOpen", nullptr, "ActClose"});
    NewMenu(MainMenu(), "mnZwischenablage", {"ActCopy", nullptr, "ActPaste", "ActAppend"});
    SetPopupMenu(edOrthodrome, NewMenu(this, "PopupMenu1", {"ActCopy", nullptr, "ActPaste", "ActAppend"}));

    FGridManager = std::make_unique<TGridManagerOrthodrome>(edOrthodrome);
    // The question looks at FPlotInfo when it is asked, so it follows a later change of document.
    // Without a document there is nothing to protect and the answer is yes.
    FGridManager->DragDropManager().SetMayReplace([this]
                                                  { return FPlotInfo == nullptr || MayImport(*FPlotInfo, imReplace); });
    FRunImportDialog = [](TDlgImportCSV& ADialog) { ADialog.exec(); };
}

// Unlinking calls into FGridManager, so the manager may be freed only afterwards.
TDlgOrthodrome::~TDlgOrthodrome()
{
    UnlinkOldPlotInfo();
    FGridManager.reset();
}

void TDlgOrthodrome::AfterTranslation()
{
    TDlgBase::AfterTranslation();
    SetBaseCaption(tr("Orthodrome bearbeiten"));
    TranslateGridTitle(edOrthodrome, {tr("Start-Breitengrad"), tr("Start-Längengrad"), tr("Ende-Breitengrad"),
                                      tr("Ende-Längengrad"), tr("Entfernen")});
    const std::pair<const char*, QString> captions[] = {
        {"ActFileOpen", tr("Öffnen ...")}, {"ActClose", tr("Schließen")},   {"ActCopy", tr("Kopieren")},
        {"ActPaste", tr("Einfügen")},      {"ActAppend", tr("Hinzufügen")},
    };
    for (const auto& [name, caption] : captions)
        findChild<QAction*>(name)->setText(caption);
    findChild<QMenu*>(QStringLiteral("mnDatei"))->setTitle(tr("Datei"));
    findChild<QMenu*>(QStringLiteral("mnZwischenablage"))->setTitle(tr("Zwischenablage"));
    // The window is as wide as the grid's columns need in the current language.
    edOrthodrome->setMinimumWidth(edOrthodrome->NeededWidth());
}

// Setting the attached document again changes nothing. Otherwise the old link is undone before the
// new pointer is stored, because UnlinkOldPlotInfo works on FPlotInfo and ends by clearing it.
void TDlgOrthodrome::SetPlotInfo(TPlotInfoRichtungsRose2* AValue)
{
    if (AValue == FPlotInfo)
        return;
    UnlinkOldPlotInfo();
    FPlotInfo = AValue;
    if (FPlotInfo == nullptr)
        return;
    FPlotInfo->AnglesHaveChanged().RegisterCallback(
        this, [this](int, TObject*) { AnglesHaveChanged(); }, CCookie);
    FGridManager->SetDataSource(&FPlotInfo->Orthodromes());
}

void TDlgOrthodrome::UnlinkOldPlotInfo()
{
    // The document may die before this window; a window that keeps its address after the
    // unlink would write into freed memory on its next copy or paste.
    if (FPlotInfo == nullptr)
        return;
    FPlotInfo->AnglesHaveChanged().UnregisterCallback(this, CCookie);
    FGridManager->SetDataSource(nullptr);
    FPlotInfo = nullptr;
}

void TDlgOrthodrome::AnglesHaveChanged()
{
    FGridManager->ReloadDataSource();
}

void TDlgOrthodrome::closeEvent(QCloseEvent* AEvent)
{
    // A route typed but not ended with Return goes to the document before the grid lets it go; one
    // that cannot go there (unfinished or refused) is asked about, as unsaved data are.
    if (!TakeTypedInput() && AskShallChangesBeDiscarded() != QMessageBox::Yes)
    {
        // The window stays open and linked to its document, so the user can go on with the
        // unfinished row.
        AEvent->ignore();
        return;
    }
    UnlinkOldPlotInfo();
    TDlgBase::closeEvent(AEvent);
}

void TDlgOrthodrome::ActCloseExecute()
{
    close();
}

void TDlgOrthodrome::ActCopyExecute()
{
    if (FPlotInfo == nullptr)
        return;
    // The numbers are written in the user's locale format, through a table that lives just for
    // this call.
    TDataImportContainer table;
    FPlotInfo->Orthodromes().Export(table, LocaleFormatSettings());
    CopyTableToClipboard(table);
}

void TDlgOrthodrome::PasteFromClipboard(bool AAppend)
{
    if (FPlotInfo == nullptr)
        return;
    const std::optional<TDataImportContainer> rows =
        ClipboardRowsToImport(this, TOrthodromeList::RowLayout(), tr("Breite und Länge des Anfangs und des Endes"));
    // Without usable rows the question is not asked. The import mode and the test for an empty
    // list serve the question alone; Import itself is steered by AAppend.
    if (rows && MayImportInto(*FPlotInfo, AAppend ? imAppend : imReplace, FPlotInfo->Orthodromes().GetCount() == 0))
        FPlotInfo->Orthodromes().Import(*rows, AAppend);
}

void TDlgOrthodrome::ActFileOpenExecute()
{
    TFileDialogOptions options;
    options.Title = CommandTitle("ActFileOpen");
    if (DialogService().OpenFileName(this, options))
        ActFileOpenAccept(options.FileName);
}

void TDlgOrthodrome::ActFileOpenAccept(const QString& AFileName)
{
    if (FPlotInfo == nullptr)
        return;
    // The dialog is freed when this method ends, so a function given to SetRunImportDialog must
    // not keep the reference it receives. The route list is set before the run, since the imports
    // write into it.
    std::unique_ptr<TDlgImportCSV> dialog(TDlgBase::CreateForm<TDlgImportCSV>(this));
    dialog->SetFileName(AFileName);
    dialog->SetOrthodromes(&FPlotInfo->Orthodromes());
    FRunImportDialog(*dialog);
}
