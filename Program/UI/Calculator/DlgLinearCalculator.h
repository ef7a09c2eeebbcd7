#pragma once

// The version-1 linear calculator: pick one of eight calculations, type its parameters in whole
// degrees into a two-column grid and press "Berechnen"; every calculation appends one line to the
// result list, which can be cleared or saved as a text file. Nothing is drawn.

#include "UI/Base/DlgBase.h"

#include <memory>
#include <vector>

class QListWidget;
class QPushButton;
class QTableWidget;
class TLCEBase;

class TDlgLinearCalculator : public TDlgBase
{
    Q_OBJECT

public:
    explicit TDlgLinearCalculator(QWidget* AOwner = nullptr);
    ~TDlgLinearCalculator() override;

    TLCEBase* CurrentLCE() const { return FCurrentLCE; }
    // Enables "Berechnen" exactly when a calculation is chosen and its input allows it.
    void ActionListUpdate();
    // Writes the result lines, each ended by CR LF, in UTF-8; a failed write raises Exception and
    // leaves an old file as it was.
    void SaveResults(const QString& AFileName) const;

protected:
    void BeforeTranslation() override;
    void AfterTranslation() override;

private:
    void LoadCalculatorElements();
    void UpdateCurrentSelectedCalculatorElement();
    void edSelectorClick();
    void ActCalculateExecute();
    void ActClearResultExecute();
    void ActResultSaveAsExecute();
    void ActCloseExecute();

    std::vector<std::unique_ptr<TLCEBase>> LCEs;
    bool FElementsExist = false;
    TLCEBase* FCurrentLCE = nullptr;
    int FSelectedElement = -1;
    QString FSaveFilter;

    QListWidget* lbResult;
    QListWidget* edSelector;
    QTableWidget* edParameter;
    QPushButton* btnCalculate;
    QAction* ActCalculate;
    QAction* ActClearResult;
    QAction* ActResultSaveAs;
    QAction* ActClose;
};
