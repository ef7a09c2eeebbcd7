/*
 * Tests how render items behave as settings change: class defaults, change signals, assignment,
 * cloning and the suppression of signals. Small item classes stand in for real layers, and a
 * counter hooked to an item's change callback records what it sends. Items are made through
 * TRIBase::Create, while Clone also needs the class name in the registry, which is filled before
 * the tests run. Setters signal only on a real change, so the tests pick values that differ from
 * the current ones wherever a signal is expected.
 */
#include "Model/Base/RenderItemBase.h"

#include <gtest/gtest.h>

namespace
{
// A layer with one setting of its own and non-base defaults.
class TTestItem : public TRIWithName
{
    // The constructors are protected, so TRIBase needs this access to build the item in Create.
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TTestItem"; }
    int Width() const { return FWidth; }
    void SetWidth(int AValue)
    {
        // Without this early return, setting the same width again would send a signal.
        if (FWidth == AValue)
            return;
        FWidth = AValue;
        SignalChange();
    }
    void Draw(TCanvas&, TPoint, int, const TProjector&, TDisplayKind) override {}

protected:
    TTestItem() = default;
    explicit TTestItem(std::string AName) : TRIWithName(std::move(AName)) {}

    void DoAssign(const TRIBase& ARI) override
    {
        TRIWithName::DoAssign(ARI);
        // The cast relies on Assign having refused an item of another class before anything is
        // copied.
        SetWidth(static_cast<const TTestItem&>(ARI).FWidth);
    }
    void DoReset() override
    {
        TRIBase::DoReset();
        SetColor(0x0000FF);
        SetActive(true);
        SetWidth(2);
    }

private:
    // Differs from the 2 set in DoReset, so a new item showing width 2 proves that creation
    // applies the defaults.
    int FWidth = 0;
};

class TDerivedTestItem : public TTestItem
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TDerivedTestItem"; }
};

// Never registered: cloning it must fail loudly, not slice.
class TUnregisteredItem : public TRIWithName
{
    friend class TRIBase;

public:
    const char* ClassName() const override { return "TUnregisteredItem"; }
    void Draw(TCanvas&, TPoint, int, const TProjector&, TDisplayKind) override {}
};

// The second registration runs only if the first returns true, so one flag covers both.
const bool CRegistered = RegisterRenderItemClass<TTestItem>() && RegisterRenderItemClass<TDerivedTestItem>();

// The callback holds a pointer to this counter, so the counter must not be moved or destroyed
// while the item can still signal.
struct SignalCounter
{
    int Count = 0;
    TRIBase* LastSender = nullptr;
    void Attach(TRIBase& AItem)
    {
        AItem.SetOnChange(
            [this](TRIBase* ASender)
            {
                ++Count;
                LastSender = ASender;
            });
    }
};
} // namespace

TEST(RenderItemBase, NewItemHasClassDefaultsAndSignalsOncePerChange)
{
    ASSERT_TRUE(CRegistered);
    auto item = TRIBase::Create<TTestItem>();
    EXPECT_EQ(item->GetColor(), 0x0000FFu);
    EXPECT_TRUE(item->GetActive());
    EXPECT_EQ(item->Width(), 2);
    EXPECT_EQ(item->GetName(), "Unbenannt");

    SignalCounter counter;
    counter.Attach(*item);
    item->SetColor(0x0000FF);
    item->SetActive(true);
    EXPECT_EQ(counter.Count, 0) << "unchanged values send nothing";
    item->SetColor(0x00FF00);
    EXPECT_EQ(counter.Count, 1);
    EXPECT_EQ(counter.LastSender, item.get());

    item->SetActive(false);
    item->SetWidth(7);
    // Drops the signals of the two setters above. Colour, active state and width now all differ
    // from the defaults, yet the reset may signal only once.
    counter.Count = 0;
    item->ResetToDefaults();
    EXPECT_EQ(counter.Count, 1) << "one signal however many settings change";
    EXPECT_EQ(item->GetColor(), 0x0000FFu);
    EXPECT_EQ(item->Width(), 2);
}

TEST(RenderItemBase, AssignCopiesSameClassOnlyAndSignalsOnce)
{
    auto source = TRIBase::Create<TTestItem>("Quelle");
    source->SetColor(0x123456);
    source->SetWidth(5);
    auto target = TRIBase::Create<TTestItem>("Ziel");
    SignalCounter counter;
    counter.Attach(*target);

    target->Assign(*source);
    EXPECT_EQ(counter.Count, 1);
    EXPECT_EQ(target->GetColor(), 0x123456u);
    EXPECT_EQ(target->Width(), 5);
    EXPECT_EQ(target->GetName(), "Quelle");

    auto derived = TRIBase::Create<TDerivedTestItem>();
    // 9 differs from the target's 5, so a partial copy before the exception would show in the
    // width check.
    derived->SetWidth(9);
    counter.Count = 0;
    try
    {
        target->Assign(*derived);
        FAIL() << "assigning a derived class must raise";
    }
    catch (const EWrongRenderItem& e)
    {
        EXPECT_STREQ(e.what(), "Einem TTestItem kann kein TDerivedTestItem zugewiesen werden.");
    }
    // The other direction is refused too: the classes must match exactly, and being related is not
    // enough.
    EXPECT_THROW(derived->Assign(*target), EWrongRenderItem);
    EXPECT_EQ(target->Width(), 5) << "nothing copied";
    EXPECT_EQ(counter.Count, 0);
}

TEST(RenderItemBase, CloneGoesThroughTheRegistryAndCarriesTheSettings)
{
    auto source = TRIBase::Create<TDerivedTestItem>();
    source->SetWidth(11);
    source->SetActive(false);
    const std::unique_ptr<TRIBase> clone = source->Clone();
    ASSERT_STREQ(clone->ClassName(), "TDerivedTestItem");
    EXPECT_EQ(static_cast<TDerivedTestItem&>(*clone).Width(), 11);
    EXPECT_FALSE(clone->GetActive());
    EXPECT_FALSE(clone->OnChange()) << "a clone has no listener of its own";

    auto unregistered = TRIBase::Create<TUnregisteredItem>();
    EXPECT_THROW((void)unregistered->Clone(), ERenderItem);
    EXPECT_THROW((void)CreateRenderItem("TNoSuchItem"), ERenderItem);
    EXPECT_TRUE(IsRenderItemClassRegistered("TTestItem"));
    // The name was already taken by CRegistered, and a second registration must raise instead of
    // replacing the first.
    EXPECT_THROW(RegisterRenderItemClass("TTestItem", []() -> std::unique_ptr<TRIBase> { return nullptr; }),
                 ERenderItem);
}

TEST(RenderItemBase, SuppressionCounterHoldsSignalsAndRecoversFromMisuse)
{
    auto item = TRIBase::Create<TTestItem>();
    SignalCounter counter;
    counter.Attach(*item);

    // The brackets nest: the count goes to 2, drops to 1 after the first AllowSignals and reaches
    // 0 after the second. Widths 3 and 4 are set while it is above 0, and their signals are
    // dropped, not sent later.
    item->SuppressSignals();
    item->SuppressSignals();
    item->SetWidth(3);
    item->AllowSignals();
    item->SetWidth(4);
    EXPECT_EQ(counter.Count, 0) << "still inside the outer bracket";
    item->AllowSignals();
    EXPECT_EQ(counter.Count, 0) << "AllowSignals does not signal by itself";

    try
    {
        item->AllowSignals();
        FAIL() << "an unmatched AllowSignals must raise";
    }
    catch (const ERenderItem& e)
    {
        EXPECT_STREQ(e.what(), "AllowSignals zu oft aufgerufen.");
    }
    // Had the failed call left the count off 0, this change from 4 to 5 could not be relied on to
    // signal.
    item->SetWidth(5);
    EXPECT_EQ(counter.Count, 1) << "the counter is back at 0";
}
