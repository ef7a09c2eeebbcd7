/*
 * Checks how the side panels' base class attaches to a document and lets go of it. One test uses a
 * panel whose display update fails on purpose, the other attaches three real panels and compares
 * the callback counts of the document's broadcasts before and after.
 */
#include "UI/Harnisch/DlgHarnischIsolinien.h"
#include "UI/Harnisch/DlgMatchingHarnischInputPlugIn.h"
#include "UI/Harnisch/DlgSliplinesManager.h"

#include "HarnischPanelHost.h"
#include "Mathematik/Exceptions.h"
#include "Mathematik/HarnischSpannungen.h"

#include <gtest/gtest.h>

namespace
{
class TFailingPanel : public TDlgHarnischPlugInBase
{
public:
    using TDlgHarnischPlugInBase::TDlgHarnischPlugInBase;
    // Released here because virtual calls made from the base destructor would no longer reach the
    // overrides below.
    ~TFailingPanel() override { ReleasePlotInfo(); }

    // A balance, not a total: registering adds one and unregistering takes one away, so 1 means
    // attached exactly once.
    int Registrations = 0;
    bool WasUpdating = false;

protected:
    void DoRegistration() override { ++Registrations; }
    void DoUnRegistration() override { --Registrations; }
    void DoUpdateDisplay() override
    {
        // Recorded before the throw, as nothing after it runs.
        WasUpdating = DisplayIsUpdating();
        throw Exception("kaputt");
    }
};

TEST(HarnischPlugInBase, RegistersOncePerDocumentAndResetsTheUpdateFlagAfterAFailure)
{
    TPlotInfoHarnischDaten document;
    TPlotInfoHarnischDaten other;
    TFailingPanel panel;
    EXPECT_THROW(panel.SetPlotInfo(&document), Exception);
    EXPECT_TRUE(panel.WasUpdating);
    EXPECT_FALSE(panel.DisplayIsUpdating());
    // The registration stands although the display update threw.
    EXPECT_EQ(panel.Registrations, 1);
    EXPECT_THROW(panel.SetPlotInfo(&other), Exception);
    EXPECT_EQ(panel.Registrations, 1) << "the first document's registrations went";
    // No exception means the display was not filled again, since each filling of this panel
    // throws.
    EXPECT_NO_THROW(panel.SetPlotInfo(&other)) << "the same document again changes nothing";
    EXPECT_THROW(panel.SetPlotInfo(nullptr), Exception);
    EXPECT_EQ(panel.Registrations, 0);
    EXPECT_EQ(panel.PlotInfo(), nullptr);
}

// Every callback a panel registers on the document goes with the document.
TEST(HarnischPlugInBase, PanelsLeaveNoCallbackOnTheDocument)
{
    TPlotInfoHarnischDaten document;
    const auto counts = [&document]
    {
        return std::vector<int>{document.SelectionOfHarnischDataHasChangedBroadcast().Count(),
                                document.NormalSpannungen().StressesHaveChanged().Count(),
                                document.SliplinesManager().ShapeFactorHasChanged().Count()};
    };
    // The document may have callbacks of its own, so the end is compared with this baseline and
    // not with zero.
    const std::vector<int> before = counts();
    {
        std::unique_ptr<TDlgHarnischIsolinien> contours(TDlgBase::CreateForm<TDlgHarnischIsolinien>(nullptr));
        std::unique_ptr<TDlgSliplinesManager> sliplines(TDlgBase::CreateForm<TDlgSliplinesManager>(nullptr));
        std::unique_ptr<TDlgMatchingHarnischInputPlugIn> search(
            TDlgBase::CreateForm<TDlgMatchingHarnischInputPlugIn>(nullptr));
        for (TDlgHarnischPlugInBase* panel :
             std::initializer_list<TDlgHarnischPlugInBase*>{contours.get(), sliplines.get(), search.get()})
            panel->SetPlotInfo(&document);
        // Without this check the final comparison would also pass if no panel had registered
        // anything.
        EXPECT_NE(counts(), before);
        // One panel lets go by being given no document, the other two by being destroyed at the
        // end of the block; both ways must restore the counts.
        contours->SetPlotInfo(nullptr);
    }
    EXPECT_EQ(counts(), before);
}
} // namespace
