/*
 * Searches the document for the inputs that match a linear within a radius and lists them with
 * their selection marks. A scan fills edMatches and FFoundMatches together, so that row n of the
 * list stands for match n. A changed mark is written to the document through UpdateInput, and a
 * double click signals the match to the listeners of FUserSelectedInput. When the document reports
 * a changed selection, the matches count as stale and MatchOf yields nothing until a timer has
 * repeated the scan.
 */
#include "DlgMatchingHarnischInputPlugIn.h"

#include "Mathematik/RunTime.h"
#include "Mathematik/WorkProgress.h"
#include "Model/Harnisch/HarnischUserInput.h"
#include "UI/Base/NumberField.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>

namespace
{
QSpinBox* NewSpinBox(QWidget* AParent, const char* AName, TQuantityKind AKind, int AMinimum, int AMaximum, int AValue)
{
    auto* box = new TNumberSpinBox(AKind, AParent);
    box->setObjectName(QString::fromLatin1(AName));
    // The range has to precede the value, because setValue clamps to the range in force at that
    // moment.
    box->setRange(AMinimum, AMaximum);
    box->setValue(AValue);
    box->setAlignment(Qt::AlignRight);
    return box;
}
} // namespace

TDlgMatchingHarnischInputPlugIn::TDlgMatchingHarnischInputPlugIn(QWidget* TheOwner) : TDlgHarnischPlugInBase(TheOwner)
{
    auto* layout = new QGridLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edRadius = NewSpinBox(this, "edRadius", qkAngle, 0, 180, 3);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // The range goes one step beyond the circle at both ends, so that stepping past 0 or 359
    // arrives as -1 or 360 and edAzimutChange can wrap it.
    edAzimut = NewSpinBox(this, "edAzimut", qkAzimuth, -1, 360, 0);
    edFallwinkel = NewSpinBox(this, "edFallwinkel", qkDip, 0, 90, 0);
    edMatches = new QListWidget(this);
    edMatches->setObjectName(QStringLiteral("edMatches"));
    layout->addWidget(Label1, 0, 0);
    layout->addWidget(edRadius, 0, 1);
    layout->addWidget(Label2, 1, 0);
    layout->addWidget(edAzimut, 1, 1);
    layout->addWidget(edFallwinkel, 1, 2);
    layout->addWidget(edMatches, 2, 0, 1, 4);
    layout->setColumnStretch(3, 1);
    layout->setRowStretch(2, 1);

    FRescanTimer = new QTimer(this);
    FRescanTimer->setSingleShot(true);
    // An interval of 0 fires when control is back in the event loop, after the signal handler that
    // started the timer. Several starts before that end in a single scan.
    FRescanTimer->setInterval(0);
    connect(FRescanTimer, &QTimer::timeout, this, [this] { ScanForMatchesAndUpdateCheckListBox(); });

    connect(edRadius, &QSpinBox::valueChanged, this, [this] { ScanForMatchesAndUpdateCheckListBox(); });
    connect(edAzimut, &QSpinBox::valueChanged, this, [this] { edAzimutChange(); });
    connect(edFallwinkel, &QSpinBox::valueChanged, this,
            [this] { SetLinear(TLinear::Create(edAzimut->value(), edFallwinkel->value())); });
    connect(edMatches, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* AItem) { edMatchesItemChanged(AItem); });
    connect(edMatches, &QListWidget::itemDoubleClicked, this, [this] { MatchesDblClick(); });
}

TDlgMatchingHarnischInputPlugIn::~TDlgMatchingHarnischInputPlugIn()
{
    ReleasePlotInfo();
}

void TDlgMatchingHarnischInputPlugIn::DoRegistration()
{
    // The callback captures the panel, so the registration has to be removed before the panel
    // dies; the destructor sees to this through ReleasePlotInfo.
    FSelectionHandle = PlotInfo()->SelectionOfHarnischDataHasChangedBroadcast().RegisterCallback(
        this, [this](int, TObject*) { SelectionOfHarnischDataHasChanged(); }, 0);
}

void TDlgMatchingHarnischInputPlugIn::DoUnRegistration()
{
    PlotInfo()->SelectionOfHarnischDataHasChangedBroadcast().UnregisterCallback(FSelectionHandle);
    FSelectionHandle = 0;
    // The matches point into the document that goes.
    FRescanTimer->stop();
    const QSignalBlocker blocker(edMatches);
    edMatches->clear();
    FFoundMatches.clear();
}

void TDlgMatchingHarnischInputPlugIn::SetLinear(const TLinear& AValue)
{
    // An unchanged direction costs no new scan.
    if (AValue == FLinear)
        return;
    FLinear = AValue;
    {
        // Unblocked, the first setValue would call SetLinear again with the new azimuth and the
        // old dip, and the rounded values would replace the exact direction in FLinear.
        const QSignalBlocker azimutBlocker(edAzimut);
        const QSignalBlocker fallwinkelBlocker(edFallwinkel);
        // Rounding can reach the full circle: 359.6 becomes 360, and the remainder shows it as 0.
        edAzimut->setValue(int(Round(FLinear.Alpha()) % 360));
        edFallwinkel->setValue(int(Round(FLinear.Phi())));
    }
    ScanForMatchesAndUpdateCheckListBox();
}

void TDlgMatchingHarnischInputPlugIn::ScanForMatchesAndUpdateCheckListBox()
{
    // This scan makes a pending one needless, and its result is no longer stale.
    FRescanTimer->stop();
    FMatchesAreStale = false;
    // Holds until the method ends, so that the marks set below do not reach edMatchesItemChanged
    // and get written back to the document.
    const QSignalBlocker blocker(edMatches);
    edMatches->clear();
    FFoundMatches.clear();
    // The old matches are already gone at this point, so without a document the list is left
    // empty.
    if (PlotInfo() == nullptr)
        return;
    const double radius = edRadius->value();
    PlotInfo()->FindMatchingInputs(FLinear, FFoundMatches, radius, radius);
    for (const std::unique_ptr<TMatchingInput>& match : FFoundMatches)
    {
        const THarnischUserInput& input = *match->Input();
        auto* entry = new QListWidgetItem(
            QString::fromStdString(Format("%s/%s %s/%s %s",
                                           {std::string(input.PlaneAlpha()), std::string(input.PlanePhi()),
                                            std::string(input.LinearAlpha()), std::string(input.LinearPhi()),
                                            match->LocationName()})),
            edMatches);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(input.Selected ? Qt::Checked : Qt::Unchecked);
    }
}

void TDlgMatchingHarnischInputPlugIn::SelectionOfHarnischDataHasChanged()
{
    // Clearing the list inside its own change signal would free the entry Qt is still working on.
    FMatchesAreStale = true;
    FRescanTimer->start();
}

void TDlgMatchingHarnischInputPlugIn::edAzimutChange()
{
    {
        const QSignalBlocker blocker(edAzimut);
        // Stepping up from 359 gives 360 and becomes 0; stepping down from 0 gives -1 and becomes
        // 359. The blocker keeps the correction from calling this method again.
        if (edAzimut->value() == 360)
            edAzimut->setValue(0);
        else if (edAzimut->value() == -1)
            edAzimut->setValue(359);
    }
    SetLinear(TLinear::Create(edAzimut->value(), edFallwinkel->value()));
}

TMatchingInput* TDlgMatchingHarnischInputPlugIn::MatchOf(const QListWidgetItem* AItem) const
{
    const int row = AItem != nullptr ? edMatches->row(AItem) : -1;
    // A missing item counts as row -1. Stale matches are refused as well, since they may no longer
    // agree with the document's data.
    if (FMatchesAreStale || row < 0 || row >= int(FFoundMatches.size()))
        return nullptr;
    return FFoundMatches[std::size_t(row)].get();
}

void TDlgMatchingHarnischInputPlugIn::edMatchesItemChanged(QListWidgetItem* AItem)
{
    // The entry whose check mark changed, which need not be the selected one.
    const TMatchingInput* match = MatchOf(AItem);
    if (match == nullptr || PlotInfo() == nullptr)
        return;
    try
    {
        PlotInfo()->UpdateInput(*match, pidSelected, AItem->checkState() == Qt::Checked ? "1" : "0");
    }
    catch (const ECancelled&)
    {
        // Cancelled while the data were analysed: the mark goes back to the row's.
        const QSignalBlocker blocker(edMatches);
        // The mark is read back from the input itself; with signals blocked, restoring it does not
        // start another UpdateInput.
        AItem->setCheckState(match->Input()->Selected ? Qt::Checked : Qt::Unchecked);
    }
}

void TDlgMatchingHarnischInputPlugIn::MatchesDblClick()
{
    // The match still belongs to FFoundMatches and is freed by the next scan, so a listener must
    // not keep the pointer.
    if (TMatchingInput* match = MatchOf(edMatches->currentItem()))
        FUserSelectedInput.Signal(match);
}

void TDlgMatchingHarnischInputPlugIn::AfterTranslation()
{
    TDlgHarnischPlugInBase::AfterTranslation();
    SetBaseCaption(tr("Suche"));
    Label1->setText(tr("Radius"));
    Label2->setText(tr("Linear"));
}
