#pragma once

// The side panel of the orientation-data window that shows the direction statistics of the
// selected orientations as a two-column table and lets the user choose the confidence level of
// the cone. It observes the statistics it is given and never owns them.

#include "UI/Base/DlgBase.h"

#include "Mathematik/Broadcaster.h"

class QComboBox;
class QLabel;
class QTableWidget;
class TRichtungsStatistik;

class TDlgRichtungsStatistik : public TDlgBase
{
    Q_OBJECT

public:
    explicit TDlgRichtungsStatistik(QWidget* TheOwner = nullptr);
    ~TDlgRichtungsStatistik() override;

    TRichtungsStatistik* RichtungsStatistik() const { return FRichtungsStatistik; }
    void SetRichtungsStatistik(TRichtungsStatistik* AValue);

    void NotifyStatisticsHaveChanged(int ACookie, TObject* APayload);

protected:
    void AfterTranslation() override;

private:
    void ShowStatistik();
    void UpdateCentroidFont();
    void edKonfidenzChange(int AIndex);

    TRichtungsStatistik* FRichtungsStatistik = nullptr;
    TBroadcastHandle FHandle = 0;
    QTableWidget* sgStatistik = nullptr;
    QComboBox* edKonfidenz = nullptr;
    QLabel* lblKonfidenz = nullptr;
};
