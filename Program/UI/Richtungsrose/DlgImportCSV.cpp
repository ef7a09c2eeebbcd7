#include "UI/Richtungsrose/DlgImportCSV.h"

#include "Mathematik/RunTime.h"
#include "Model/Base/LocaleFormat.h"
#include "Model/Base/TextFile.h"
#include "UI/Base/ActionButton.h"
#include "UI/Base/DialogService.h"
#include "UI/Base/DrawGrid.h"
#include "UI/Base/ImportQuestion.h"
#include "UI/Base/Named.h"

#include <QAction>
#include <QCursor>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <string_view>

namespace
{
constexpr int CDefaultColumnWidth = 77;
// How many characters of a cell the preview shows: more than a widened column holds, and a
// cell of a file's one huge line is laid out in no time. The import reads the whole cell.
constexpr std::size_t CPreviewLength = 200;
// How many rows and columns the preview shows. A grid keeps and lays out every row and column it
// has: a file of a hundred megabytes of line feeds or separators gave a grid of as many, which
// took gigabytes and minutes. The import reads every row; roles go to the columns shown.
constexpr int CPreviewRows = 10'000;
constexpr int CPreviewColumns = 1'000;

QLineEdit* OneCharacterEdit(QWidget* AParent, const char* AName)
{
    auto* edit = Named(new QLineEdit(AParent), AName);
    edit->setMaxLength(1);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 16);
    return edit;
}
} // namespace

TDlgImportCSV::TDlgImportCSV(QWidget* AOwner) : TDlgBase(AOwner, Qt::Dialog)
{
    setObjectName(QStringLiteral("DlgImportCSV"));
    resize(640, 420);
    NewAction("ActOpen", &TDlgImportCSV::ActOpenExecute)->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    QAction* paste = NewAction("ActPaste", &TDlgImportCSV::ActPasteExecute);
    QAction* append = NewAction("ActAppend", &TDlgImportCSV::ActAppendExecute);
    const std::pair<const char*, TColumnInfo> roles[] = {{"ActStartLatitude", ciStartLatitide},
                                                         {"ActStartLongitude", ciStartLongitude},
                                                         {"ActEndLatitude", ciEndLatitude},
                                                         {"ActEndLongitude", ciEndLongitude}};
    for (const auto& [name, role] : roles)
        connect(NewAction(name), &QAction::triggered, this,
                [this, info = role] { SetColumnInfo(FCurrentColum, info); });

    auto* layout = new QVBoxLayout(this);
    lblFilename = Named(new QLabel(this), "lblFilename");
    edFilename = Named(new QLineEdit(this), "edFilename");
    edFilename->setReadOnly(true);
    btnOpen = Named(new QToolButton(this), "btnOpen");
    btnOpen->setDefaultAction(findChild<QAction*>(QStringLiteral("ActOpen")));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edFilename, 1);
    fileRow->addWidget(btnOpen);

    lblColSeparator = Named(new QLabel(this), "lblColSeparator");
    edColSeparator = OneCharacterEdit(this, "edColSeparator");
    edColSeparator->setText(QStringLiteral(";"));
    lblDecimalSeparator = Named(new QLabel(this), "lblDecimalSeparator");
    edDecimalSeparator = OneCharacterEdit(this, "edDecimalSeparator");
    btnAccept = Named(new TActionButton(paste, this), "btnAccept");
    btnAppend = Named(new TActionButton(append, this), "btnAppend");
    auto* separatorRow = new QHBoxLayout;
    separatorRow->addWidget(lblColSeparator);
    separatorRow->addWidget(edColSeparator);
    separatorRow->addSpacing(12);
    separatorRow->addWidget(lblDecimalSeparator);
    separatorRow->addWidget(edDecimalSeparator);
    separatorRow->addStretch(1);
    separatorRow->addWidget(btnAccept);
    separatorRow->addWidget(btnAppend);

    edGrid = Named(new TDrawGrid(this), "edGrid");
    edGrid->SetFixedCols(0);
    edGrid->SetOption(goColSizing, true);
    edGrid->SetOption(goRangeSelect, true);
    edGrid->horizontalHeader()->setSectionsClickable(true);
    edGrid->horizontalHeader()->setHighlightSections(true);
    edGrid->OnDrawCell = [this](TDrawGrid*, int ACol, int ARow, const QRect& ARect, TCanvas& ACanvas)
    {
        const int row = ARow - 1;
        if (row >= 0 && row < FContainer.GetRowCount() && ACol >= 0 && ACol < FContainer.GetColCount())
            ACanvas.TextOut(ARect.left(), ARect.top(), TextExcerpt(FContainer.GetText(row, ACol), CPreviewLength));
    };
    connect(edGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int AIndex) { edGridHeaderClick(AIndex); });

    layout->addWidget(lblFilename);
    layout->addLayout(fileRow);
    layout->addLayout(separatorRow);
    layout->addWidget(edGrid, 1);

    PopupMenu1 = NewMenu(this, "PopupMenu1",
                         {"ActStartLatitude", "ActStartLongitude", nullptr, "ActEndLatitude", "ActEndLongitude"});

    // The number notation the user is used to; a file written elsewhere may need another one.
    FContainer.SetDecimalSeparator(LocaleFormatSettings().DecimalSeparator);
    edDecimalSeparator->setText(QString(QChar::fromLatin1(FContainer.GetDecimalSeparator())));
    edColSeparatorChange();
    connect(edColSeparator, &QLineEdit::textChanged, this, [this] { edColSeparatorChange(); });
    connect(edDecimalSeparator, &QLineEdit::textChanged, this, [this] { edDecimalSeparatorChange(); });
}

TDlgImportCSV::~TDlgImportCSV()
{
    edGrid->OnDrawCell = nullptr;
}

void TDlgImportCSV::AfterTranslation()
{
    TDlgBase::AfterTranslation();
    SetBaseCaption(tr("Orthodrome importieren"));
    lblFilename->setText(tr("Dateiname"));
    lblColSeparator->setText(tr("Spaltentrennzeichen"));
    lblDecimalSeparator->setText(tr("Dezimaltrennzeichen"));
    auto* open = findChild<QAction*>(QStringLiteral("ActOpen"));
    open->setText(QStringLiteral("..."));
    // A tool button would drop the ellipsis of the text; it is the whole caption here.
    open->setIconText(QStringLiteral("..."));
    open->setToolTip(tr("Öffnen"));
    const std::pair<const char*, QString> captions[] = {
        {"ActPaste", tr("Einfügen")},
        {"ActAppend", tr("Hinzufügen")},
        {"ActStartLatitude", tr("Start Breitengrad")},
        {"ActStartLongitude", tr("Start Längengrad")},
        {"ActEndLatitude", tr("Ende Breitengrad")},
        {"ActEndLongitude", tr("Ende Längengrad")},
    };
    for (const auto& [name, caption] : captions)
        findChild<QAction*>(name)->setText(caption);
    UpdateImport();
}

void TDlgImportCSV::SetFileName(const QString& AValue)
{
    if (AValue == FFileName)
        return;
    FFileName = AValue;
    edFilename->setText(AValue);
    FS = std::string();
    // A name that does not exist shows nothing; a file that is there but cannot be read (a
    // folder, a FIFO, a file without permission) or decoded says why.
    QString error;
    if (!AValue.isEmpty() && QFileInfo::exists(AValue))
    {
        try
        {
            FS = LoadText(AValue.toStdString());
        }
        catch (const Exception& E)
        {
            error = QString::fromUtf8(E.what());
        }
    }
    UpdateImport();
    if (!error.isEmpty())
        DialogService().ShowError(this, error);
}

void TDlgImportCSV::ActOpenExecute()
{
    TFileDialogOptions options;
    options.Title = CommandTitle("ActOpen");
    options.FileName = FFileName;
    if (DialogService().OpenFileName(this, options))
        SetFileName(options.FileName);
}

void TDlgImportCSV::ActPasteExecute()
{
    ImportRoutes(false);
}

void TDlgImportCSV::ActAppendExecute()
{
    ImportRoutes(true);
}

void TDlgImportCSV::ImportRoutes(bool AAppend)
{
    // No file or an empty one: the preview shows that there is nothing, and nothing changes.
    if (FOrthodromes == nullptr || FContainer.GetRowCount() == 0)
        return;
    // The columns given a role, in the order of the roles: only they decide whether a line can be
    // read, and a line whose routes cannot be read is told, not passed over. Roles without a column
    // stay empty, so no line is read and the user learns what is expected instead of losing the
    // routes to an empty import.
    const std::optional<TDataImportContainer> rows =
        RowsToImport(this, TOrthodromeList::ColumnsByRole(FContainer, FColumnInfo), TOrthodromeList::RowLayout(),
                     tr("Breite und Länge des Anfangs und des Endes"), TImportSource::File);
    if (rows)
        FOrthodromes->Import(*rows, AAppend);
}

void TDlgImportCSV::edColSeparatorChange()
{
    const QString text = edColSeparator->text();
    FColSeparator = text.trimmed().isEmpty() ? '\0' : text.at(0).toLatin1();
    UpdateImport();
}

void TDlgImportCSV::edDecimalSeparatorChange()
{
    const QString text = edDecimalSeparator->text();
    FContainer.SetDecimalSeparator(text.trimmed().isEmpty() ? ' ' : text.at(0).toLatin1());
    UpdateImport();
}

void TDlgImportCSV::edGridHeaderClick(int AIndex)
{
    FCurrentColum = AIndex;
    PopupMenu1->popup(QCursor::pos());
}

void TDlgImportCSV::SetColumnInfo(int AColumn, TColumnInfo AInfo)
{
    for (TColumnInfo& info : FColumnInfo)
        if (info == AInfo)
            info = ciIgnore;
    if (AColumn >= 0 && AColumn < static_cast<int>(FColumnInfo.size()))
        FColumnInfo[static_cast<std::size_t>(AColumn)] = AInfo;
    ShowColumnRoles();
}

void TDlgImportCSV::ShowColumnRoles()
{
    for (int col = 0; col < std::min(static_cast<int>(FColumnInfo.size()), edGrid->ColCount()); ++col)
        edGrid->model()->setHeaderData(col, Qt::Horizontal, RoleName(FColumnInfo[static_cast<std::size_t>(col)]));
    edGrid->Invalidate();
}

QString TDlgImportCSV::RoleName(TColumnInfo AInfo) const
{
    switch (AInfo)
    {
    case ciIgnore:
        return tr("Ignorieren");
    case ciStartLatitide:
        return tr("Start-Breitengrad");
    case ciStartLongitude:
        return tr("Start-Längengrad");
    case ciEndLatitude:
        return tr("Ende-Breitengrad");
    case ciEndLongitude:
        return tr("Ende-Längengrad");
    }
    return QStringLiteral("Unerwartet");
}

void TDlgImportCSV::UpdateImport()
{
    // Parsed where the file's text is: a copy of a file of hundreds of megabytes costs seconds.
    FContainer.ParseString(FS, FColSeparator);
    FColumnInfo.resize(static_cast<std::size_t>(FContainer.GetColCount()), ciIgnore);
    const int columns = std::min(FContainer.GetColCount(), CPreviewColumns);
    const auto setColumnsOfWidth = [&](int AWidth)
    {
        edGrid->SetColumns(std::vector<TGridColumn>(static_cast<std::size_t>(columns),
                                                    TGridColumn{{}, taLeftJustify, cbsAuto, AWidth}));
    };
    setColumnsOfWidth(CDefaultColumnWidth);
    // Every column is made wide enough for every role's name at once: a role given later widens
    // nothing, so the columns stay where the user aims the next click.
    int width = CDefaultColumnWidth;
    if (columns > 0)
        for (const TColumnInfo info : {ciIgnore, ciStartLatitide, ciStartLongitude, ciEndLatitude, ciEndLongitude})
        {
            edGrid->SetColumnTitle(0, RoleName(info).toStdString());
            width = std::max(width, edGrid->NeededColumnWidth(0));
        }
    setColumnsOfWidth(width);
    edGrid->SetRowCount(std::max(std::min(FContainer.GetRowCount(), CPreviewRows) + 1, 2));
    ShowColumnRoles();
}
