#pragma once

// The "P-T-Achsen" panel of the fault-slip window: the P and T axis layer (switches, symbols,
// sizes, colours) and the friction angle from which the document computes the P and T axes.

#include "UI/Harnisch/DlgHarnischPlugInBase.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QSpinBox;
class TColorButton;
class TRIHarnischPandTAxis;
class TSymbolComboboxWrapper;
class TSymbolSizeComboboxWrapper;

class TDlgHarnischPAndTAxis final : public TDlgHarnischPlugInBase
{
    Q_OBJECT

public:
    explicit TDlgHarnischPAndTAxis(QWidget* TheOwner = nullptr);
    ~TDlgHarnischPAndTAxis() override;

    const char* ClassName() const override { return "TDlgHarnischPAndTAxis"; }

protected:
    void DoUpdateDisplay() override;
    void AfterTranslation() override;

private:
    // The document's P and T axis layer; nullptr without document.
    TRIHarnischPandTAxis* Item() const;
    void edShowAxisChange();
    void edDrawXXXChange(QObject* ASender);
    void edSymbolXXXChange(QObject* ASender);
    void edSizeXXXChange(QObject* ASender);
    void edColorXXXColorChanged(QObject* ASender);
    void edReibungChange(QObject* ASender);

    bool FDrawPOderDrawTWirdAktualisiert = false;

    QCheckBox* edShowAxis = nullptr;
    QGroupBox* gbP = nullptr;
    QCheckBox* edDrawP = nullptr;
    QComboBox* edSymbolP = nullptr;
    QComboBox* edSizeP = nullptr;
    TColorButton* edColorP = nullptr;
    QGroupBox* gbT = nullptr;
    QCheckBox* edDrawT = nullptr;
    QComboBox* edSymbolT = nullptr;
    QComboBox* edSizeT = nullptr;
    TColorButton* edColorT = nullptr;
    QLabel* lblReibung = nullptr;
    QSpinBox* edReibung = nullptr;
    std::unique_ptr<TSymbolComboboxWrapper> ewSymbolP;
    std::unique_ptr<TSymbolComboboxWrapper> ewSymbolT;
    std::unique_ptr<TSymbolSizeComboboxWrapper> ewSizeP;
    std::unique_ptr<TSymbolSizeComboboxWrapper> ewSizeT;
};
