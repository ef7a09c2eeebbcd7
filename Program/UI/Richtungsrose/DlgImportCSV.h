#pragma once

// Routes from a delimited text file: the file is shown as a table, the user gives four of its
// columns the roles start latitude, start longitude, end latitude and end longitude (by clicking
// a column title), and "Einfügen" replaces or "Hinzufügen" extends the route list with every row
// that holds four valid numbers. The dialog stays open for further imports.

#include "Mathematik/DataImportContainer.h"
#include "Model/Richtungsrose/RichtungsroseDaten.h"
#include "UI/Base/DlgBase.h"

#include <QString>
#include <string>

class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TActionButton;
class TDrawGrid;

class TDlgImportCSV : public TDlgBase
{
    Q_OBJECT

public:
    explicit TDlgImportCSV(QWidget* AOwner = nullptr);
    ~TDlgImportCSV() override;

    const QString& FileName() const { return FFileName; }
    // Shows the file (a name that does not exist shows nothing); a file that cannot be read, or
    // is no regular file, shows nothing and an error message that says why.
    void SetFileName(const QString& AValue);
    // The list the imports write into (lent).
    TOrthodromeList* Orthodromes() const { return FOrthodromes; }
    void SetOrthodromes(TOrthodromeList* AValue) { FOrthodromes = AValue; }

    const TDataImportContainer& Container() const { return FContainer; }
    const TColumnInfoArray& ColumnInfo() const { return FColumnInfo; }
    // Gives AColumn the role; the column that held it before returns to ciIgnore.
    void SetColumnInfo(int AColumn, TColumnInfo AInfo);
    int CurrentColumn() const { return FCurrentColum; }

protected:
    void AfterTranslation() override;

private:
    void ActOpenExecute();
    void ActPasteExecute();
    void ActAppendExecute();
    // The lines whose four route columns can be read, after the user learnt of the others.
    void ImportRoutes(bool AAppend);
    void edColSeparatorChange();
    void edDecimalSeparatorChange();
    void edGridHeaderClick(int AIndex);
    // Rereads the file with the separators: the preview table; the columns keep their roles by
    // position, new columns are ignored.
    void UpdateImport();
    // The title row shows each column's role.
    void ShowColumnRoles();
    QString RoleName(TColumnInfo AInfo) const;

    QLabel* lblFilename = nullptr;
    QLineEdit* edFilename = nullptr;
    QToolButton* btnOpen = nullptr;
    QLabel* lblColSeparator = nullptr;
    QLineEdit* edColSeparator = nullptr;
    QLabel* lblDecimalSeparator = nullptr;
    QLineEdit* edDecimalSeparator = nullptr;
    TActionButton* btnAccept = nullptr;
    TActionButton* btnAppend = nullptr;
    TDrawGrid* edGrid = nullptr;
    QMenu* PopupMenu1 = nullptr;

    QString FFileName;
    char FColSeparator = '\0';
    TOrthodromeList* FOrthodromes = nullptr;
    // The whole file as UTF-8 text, whatever its encoding.
    std::string FS;
    TDataImportContainer FContainer;
    int FCurrentColum = -1;
    TColumnInfoArray FColumnInfo;
};
