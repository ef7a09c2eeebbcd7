#include "Model/Base/RenderItemBase.h"

#include "Mathematik/RunTime.h"
#include "Mathematik/Translate.h"

#include <atomic>
#include <climits>
#include <map>
#include <typeinfo>

namespace
{
// Runs a change step and its closing step (the closing step also when the change fails) with the
// item's signals held back, then signals once; a failed step signals nothing.
template <class TChange, class TClose> void ChangeWithOneSignal(TRIBase& AItem, TChange AChange, TClose AClose)
{
    AItem.SuppressSignals();
    try
    {
        try
        {
            AChange();
        }
        catch (...)
        {
            AClose();
            throw;
        }
        AClose();
    }
    catch (...)
    {
        AItem.AllowSignals();
        throw;
    }
    AItem.AllowSignals();
    AItem.SignalChange();
}

// Layers are made and changed on other threads too (a document read by long work).
std::uint64_t NextDrawingVersion()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}
} // namespace

TRIBase::TRIBase() : FDrawingVersion(NextDrawingVersion()) {}

std::string TRIBase::GetName() const
{
    return {};
}

bool TRIBase::GetActive() const
{
    return FActive;
}

void TRIBase::SetActive(bool AValue)
{
    if (FActive == AValue)
        return;
    FActive = AValue;
    // Whether the layer is drawn, not what it draws: a picture of it kept while it was off is
    // still its picture.
    Notify();
}

void TRIBase::SetColor(TGraphicsColor AValue)
{
    ChangeSetting(FColor, AValue);
}

TGraphicsColor TRIBase::GetColor() const
{
    return FColor;
}

void TRIBase::Assign(const TRIBase& ARI)
{
    if (typeid(*this) != typeid(ARI))
        throw EWrongRenderItem(Format("Einem %s kann kein %s zugewiesen werden.",
                                      {std::string(ClassName()), std::string(ARI.ClassName())}));
    // Setters used while copying must not signal: listeners hear the one signal at the end.
    ChangeWithOneSignal(
        *this, [&] { DoAssign(ARI); }, [this] { DoAfterAssign(); });
}

std::unique_ptr<TRIBase> TRIBase::Clone() const
{
    std::unique_ptr<TRIBase> result = CreateRenderItem(ClassName());
    result->Assign(*this);
    return result;
}

void TRIBase::ResetToDefaults()
{
    ChangeWithOneSignal(
        *this, [this] { DoReset(); }, [this] { DoAfterReset(); });
}

void TRIBase::SignalChange()
{
    // Also while signals are held back: the change is then what is drawn at the one signal after.
    FDrawingVersion = NextDrawingVersion();
    Notify();
}

void TRIBase::Notify()
{
    if (FSuppressSignals <= 0 && FOnChange)
        FOnChange(this);
}

void TRIBase::SuppressSignals()
{
    if (FSuppressSignals == INT_MAX)
        throw EIntOverflow("Arithmetischer Überlauf in TRIBase.SuppressSignals");
    ++FSuppressSignals;
}

void TRIBase::AllowSignals()
{
    --FSuppressSignals;
    if (FSuppressSignals < 0)
    {
        FSuppressSignals = 0;
        throw ERenderItem("AllowSignals zu oft aufgerufen.");
    }
}

std::string TRIBase::AsSVG(TPoint /*ACenter*/, int /*ARadius*/, const TProjector& /*AProjector*/,
                           TDisplayKind /*ADisplayKind*/)
{
    return {};
}

void TRIBase::DoAssign(const TRIBase& ARI)
{
    // Through the source's virtual getters, so that a class that computes them is copied as it
    // shows.
    SetColor(ARI.GetColor());
    SetActive(ARI.GetActive());
}

void TRIBase::DoAfterAssign() {}

void TRIBase::DoReset()
{
    SetColor(0);
    SetActive(false);
}

void TRIBase::DoAfterReset() {}

TRIWithName::TRIWithName() : FName(Tr("RenderItems", "Unbenannt")) {}

TRIWithName::TRIWithName(std::string AName) : FName(std::move(AName)) {}

std::string TRIWithName::GetName() const
{
    return FName;
}

void TRIWithName::DoAssign(const TRIBase& ARI)
{
    TRIBase::DoAssign(ARI);
    FName = ARI.GetName();
}

namespace
{
std::map<std::string, TRICreator, std::less<>>& Registry()
{
    static std::map<std::string, TRICreator, std::less<>> registry;
    return registry;
}
} // namespace

void RegisterRenderItemClass(const std::string& AClassName, TRICreator ACreator)
{
    const auto [it, inserted] = Registry().emplace(AClassName, ACreator);
    if (!inserted && it->second != ACreator)
        throw ERenderItem(Format("Render-Item-Klasse %s ist bereits registriert.", {AClassName}));
}

bool IsRenderItemClassRegistered(std::string_view AClassName)
{
    return Registry().find(AClassName) != Registry().end();
}

std::unique_ptr<TRIBase> CreateRenderItem(std::string_view AClassName)
{
    const auto it = Registry().find(AClassName);
    if (it == Registry().end())
        throw ERenderItem(Format("Unbekannte Render-Item-Klasse %s.", {std::string(AClassName)}));
    return it->second();
}
