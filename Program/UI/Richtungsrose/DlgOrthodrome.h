#pragma once

// The route editor of a rose document: the great-circle routes in a grid, copy and paste through
// the clipboard, and the import of routes from a delimited text file (TDlgImportCSV).

#include "UI/Base/DlgBase.h"

#include <functional>
#include <memory>

class TDlgImportCSV;
class TDrawGrid;
class TGridManagerOrthodrome;
class TPlotInfoRichtungsRose2;

class TDlgOrthodrome : public TDlgBase
{
    Q_OBJECT

public:
    // Runs the import dialog until the user closes it.
    using TRunImportDialog = std::function<void(TDlgImportCSV& ADialog)>;

    explicit TDlgOrthodrome(QWidget* AOwner = nullptr);
    ~TDlgOrthodrome() override;

    TGridManagerOrthodrome* GridManager() const { return FGridManager.get(); }
    // The attached document (lent; nullptr when none).
    TPlotInfoRichtungsRose2* PlotInfo() const { return FPlotInfo; }
    void SetPlotInfo(TPlotInfoRichtungsRose2* AValue);

    // Shows the file in the import dialog, which writes into the document's routes.
    void ActFileOpenAccept(const QString& AFileName);
    // How the import dialog is run; the default is its modal loop. Tests drive the dialog here
    // instead of waiting in it.
    void SetRunImportDialog(TRunImportDialog AValue) { FRunImportDialog = std::move(AValue); }

    void ActCopyExecute();
    void PasteFromClipboard(bool AAppend);

protected:
    void AfterTranslation() override;
    void closeEvent(QCloseEvent* AEvent) override;

private:
    void ActFileOpenExecute();
    void ActCloseExecute();
    void AnglesHaveChanged();
    // Detaches from the document and forgets it.
    void UnlinkOldPlotInfo();

    TDrawGrid* edOrthodrome = nullptr;
    std::unique_ptr<TGridManagerOrthodrome> FGridManager;
    TPlotInfoRichtungsRose2* FPlotInfo = nullptr;
    TRunImportDialog FRunImportDialog;
};
