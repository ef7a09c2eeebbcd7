#pragma once

// The chi-squared window of an Rf/phi document: the test's result table (taken when the document
// is set) and the diagram of the sum against the trial Rs (read at every paint). The result Rs can
// be taken over into the document, the table copied or saved as text.

#include "UI/Base/DlgBase.h"

#include "Mathematik/DataImportContainer.h"

#include <memory>

class QAction;
class QTableWidget;
class TActionButton;
class TDiagrammChiSquared;
class TDiagrammPaintBox;
class TPlotInfoRfPhi;

class TDlgChiSquared : public TDlgBase
{
    Q_OBJECT

public:
    explicit TDlgChiSquared(QWidget* TheOwner = nullptr);
    ~TDlgChiSquared() override;

    TPlotInfoRfPhi* PlotInfo() const { return FPlotInfo; }
    // Borrowed; the diagram is made anew and the table filled from the document.
    void SetPlotInfo(TPlotInfoRfPhi* AValue);
    // The grid's five rows of caption and value.
    std::unique_ptr<TDataImportContainer> CreateDataImportContainer() const;

protected:
    void AfterTranslation() override;

private:
    void UpdateStringGrid(TPlotInfoRfPhi* APlotInfo);
    void SetTableCaptions();
    void FitTable();
    void ActAcceptRSExecute();
    void ActCopyToClipboardExecute();
    void ActSaveResultsExecute();

    QAction* ActAcceptRS = nullptr;
    QAction* ActCopyToClipboard = nullptr;
    QAction* ActSaveResults = nullptr;
    TActionButton* btnAcceptRs = nullptr;
    TActionButton* btnCopyToClipboard = nullptr;
    TActionButton* btnSaveResults = nullptr;
    TDiagrammPaintBox* PaintBox1 = nullptr;
    QTableWidget* gsResults = nullptr;
    TPlotInfoRfPhi* FPlotInfo = nullptr;
    std::unique_ptr<TDiagrammChiSquared> FDiagramm;
};
