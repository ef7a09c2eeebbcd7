#pragma once

#include "DlgBase.h"

#include "Model/Base/ProgrammVersion.h"

class QLabel;
class QPushButton;
class TLinkLabel;

// The program-information dialog: program name, version, build date, the operating system with
// its bitness, and the program's credit and contact lines. Shown modally by the main window.
class TDlgAbout : public TDlgBase
{
    Q_OBJECT

public:
    // AOSVersion tells the system's name; the default asks the running system.
    explicit TDlgAbout(QWidget* AOwner = nullptr, const TOSVersion& AOSVersion = TOSVersion());

protected:
    void AfterTranslation() override;

private:
    void Label4Click();
    void Label6Click();

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label5;
    TLinkLabel* Label4;
    TLinkLabel* Label6;
    QLabel* lblVersion;
    QLabel* lblOS;
    QLabel* lblBitness;
    QLabel* lblDate;
    QPushButton* Button1;
};
