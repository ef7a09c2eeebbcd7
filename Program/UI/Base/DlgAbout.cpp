/*
 * Builds a modal dialog that shows facts about the program and the system, with two clickable
 * lines that open a mail or web address. The constructor creates and lays out the widgets and
 * fills in the texts that do not depend on the language. The translated texts stay empty until
 * AfterTranslation runs, which the base class calls from Translate, again after each language
 * change. The program facts come from TProgrammVersion, those of the system from the AOSVersion
 * passed in.
 */
#include "DlgAbout.h"

#include "DialogService.h"
#include "LinkLabel.h"
#include "Named.h"
#include "ProgramIcon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TDlgAbout::TDlgAbout(QWidget* AOwner, const TOSVersion& AOSVersion) : TDlgBase(AOwner, Qt::Dialog)
{
    setObjectName(QStringLiteral("DlgAbout"));
    // TDlgBase::keyPressEvent lets Escape close a window and Return press its default button only
    // if it is modal, so Button1's default role depends on this.
    setModal(true);
    // Replaces the 732 by 449 set by the base constructor.
    resize(581, 451);
    setWindowIcon(ProgramIcon());

    auto* Icon = new QLabel(this);
    Icon->setPixmap(ProgramPixmap(48));
    Label1 = Named(new QLabel(QStringLiteral("Varvelith"), this), "Label1");
    QFont TitleFont = Label1->font();
    TitleFont.setPixelSize(40);
    Label1->setFont(TitleFont);
    auto* Title = new QHBoxLayout;
    Title->addWidget(Icon);
    Title->addWidget(Label1, 1);

    Label2 = Named(new QLabel(this), "Label2");
    Label3 = Named(new QLabel(this), "Label3");
    Label5 = Named(new QLabel(this), "Label5");
    Label4 = Named(new TLinkLabel(this), "Label4");
    Label6 = Named(new TLinkLabel(this), "Label6");
    for (QLabel* Line : {Label2, Label3})
        Line->setWordWrap(true);
    connect(Label4, &TLinkLabel::Clicked, this, &TDlgAbout::Label4Click);
    connect(Label6, &TLinkLabel::Clicked, this, &TDlgAbout::Label6Click);

    lblVersion = Named(new QLabel(this), "lblVersion");
    lblOS = Named(new QLabel(this), "lblOS");
    lblBitness = Named(new QLabel(this), "lblBitness");
    lblDate = Named(new QLabel(this), "lblDate");
    auto* Facts = new QGridLayout;
    Facts->addWidget(lblVersion, 0, 0);
    Facts->addWidget(lblOS, 0, 1);
    Facts->addWidget(lblBitness, 1, 0);
    Facts->addWidget(lblDate, 2, 0);
    // The second column takes the spare width, so the first stays as wide as its longest text.
    Facts->setColumnStretch(1, 1);

    Button1 = Named(new QPushButton(this), "Button1");
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch();
    Buttons->addWidget(Button1);
    Buttons->addStretch();

    auto* Layout = new QVBoxLayout(this);
    Layout->addLayout(Title);
    Layout->addSpacing(12);
    // The casts give the braced list one element type, without which the loop would not compile.
    for (QLabel* Line : {Label2, Label3, Label5, static_cast<QLabel*>(Label4), static_cast<QLabel*>(Label6)})
        Layout->addWidget(Line);
    Layout->addStretch();
    Layout->addLayout(Facts);
    Layout->addSpacing(12);
    Layout->addLayout(Buttons);

    // The system first, then the program, as the labels read.
    lblOS->setText(QStringLiteral("%1 %2").arg(AOSVersion.GetName(), AOSVersion.GetArchitecture()));
    lblVersion->setText(TProgrammVersion::GetVersion());
    lblBitness->setText(TProgrammVersion::GetArchitecture());
    lblDate->setText(TProgrammVersion::GetBuildDate());
    Label4->setText(TProgrammVersion::GetContactAddress());
}

// Must set every translated text anew, as it runs again on a language switch. With no file name
// set, the window title is the base caption alone.
void TDlgAbout::AfterTranslation()
{
    Label2->setText(tr("Entstanden aus der täglichen Arbeit mit Gefügedaten im Gelände und im Labor."));
    Label3->setText(tr("Wissenschaftliche Betreuung: die Arbeitsgruppe Strukturgeologie des Varvelith-Projekts"));
    Label5->setText(tr("Autor: %1").arg(TProgrammVersion::GetAuthor()));
    Label6->setText(tr("Symbole und Bilder: eigene Zeichnungen, %1").arg(TProgrammVersion::GetWebAddress().toString()));
    Button1->setText(tr("Schließen"));
    SetBaseCaption(tr("Programminfo"));
    TDlgBase::AfterTranslation();
}

void TDlgAbout::Label4Click()
{
    // Opens the mail URL, not the address text the label shows.
    DialogService().OpenUrl(TProgrammVersion::GetContactMailUrl());
}

void TDlgAbout::Label6Click()
{
    DialogService().OpenUrl(TProgrammVersion::GetWebAddress());
}
