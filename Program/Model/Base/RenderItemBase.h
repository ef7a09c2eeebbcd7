#pragma once

// A render item is one drawable layer of a net: the net lines, the north arrow, the symbols of one
// data list, a contour line. TRIBase carries what every layer has (whether it is drawn, its
// colour, a change event held back by a counter), copying between items of one class, resetting
// to the class's defaults and the two drawing operations, on a canvas and as SVG text.
//
// Creation is two-phase: a constructor stores only what it is given, then the virtual initialiser
// ResetToDefaults runs on the finished object (C++ does not dispatch virtual calls from a
// constructor). So items are made through TRIBase::Create<T>(...) or, by class name, through
// CreateRenderItem; concrete classes keep their constructors protected, befriend TRIBase and
// register themselves with RegisterRenderItemClass<T>() in their source file.

#include "Mathematik/Exceptions.h"
#include "Mathematik/MyTypes.h"
#include "Mathematik/Object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

class TCanvas;
class TProjector;

// Assignment between items of different classes.
class EWrongRenderItem : public Exception
{
public:
    using Exception::Exception;
};

// Misuse of an item: its signal counter, a list set twice.
class ERenderItem : public Exception
{
public:
    using Exception::Exception;
};

// The largest width in pixels a layer takes from a file (a pen width, the arm of the centre cross):
// drawing adds widths to pixel coordinates, and anything near the integer range would overflow.
inline constexpr int CMaxPixelWidth = 1000;

class TRIBase : public TObject
{
public:
    using TOnChange = std::function<void(TRIBase* ASender)>;

    // Constructs a T and gives it its class defaults; no change signal is sent.
    template <class T, class... TArgs> static std::unique_ptr<T> Create(TArgs&&... AArgs)
    {
        std::unique_ptr<T> item(new T(std::forward<TArgs>(AArgs)...));
        item->ResetToDefaults();
        return item;
    }

    TRIBase(const TRIBase&) = delete;
    TRIBase& operator=(const TRIBase&) = delete;
    ~TRIBase() override = default;

    // The layer's display name; every concrete layer gives its own translated text.
    virtual std::string GetName() const;
    virtual bool GetActive() const;
    virtual void SetActive(bool AValue);
    virtual void SetColor(TGraphicsColor AValue);
    virtual TGraphicsColor GetColor() const;

    // Copies the settings of an item of exactly the same class, then signals once; items of
    // another class raise EWrongRenderItem and nothing is copied.
    void Assign(const TRIBase& ARI);
    // A new item of the same class with the same settings; borrowed data is copied only where the
    // class says so.
    std::unique_ptr<TRIBase> Clone() const;
    // The class's defaults, with one change signal.
    void ResetToDefaults();

    void SignalChange();
    // Changes with every change of what the layer draws, its data's or settings' (as signalled;
    // switching it on or off is none), and differs between layers: a picture of the layer made at
    // one version is what it draws as long as the version stays.
    std::uint64_t DrawingVersion() const { return FDrawingVersion; }
    // Brackets several changes so that listeners hear only the final SignalChange.
    void SuppressSignals();
    void AllowSignals();

    const TOnChange& OnChange() const { return FOnChange; }
    void SetOnChange(TOnChange AOnChange) { FOnChange = std::move(AOnChange); }

    // The net is the circle of ARadius pixels around ACenter; orientations are placed with
    // AProjector; every colour passes through ColorOrMonochrome with ADisplayKind. Neither looks at
    // the active flag: the diagram calls them for active items only.
    virtual void Draw(TCanvas& ACanvas, TPoint ACenter, int ARadius, const TProjector& AProjector,
                      TDisplayKind ADisplayKind) = 0;
    // SVG elements as one string, no document header; the base has none.
    virtual std::string AsSVG(TPoint ACenter, int ARadius, const TProjector& AProjector, TDisplayKind ADisplayKind);
    // Whether a paint box that keeps its layers' pictures keeps this layer's drawing apart, so
    // that a change of the layers below it puts the picture in again instead of drawing it: for
    // layers that take long to draw. Such a layer draws the same whatever lies below it.
    virtual bool KeptApart() const { return false; }

protected:
    TRIBase();

    // Stores a setting and signals the change; a value equal to the stored one neither stores
    // nor signals.
    template <class T> void ChangeSetting(T& AField, const std::type_identity_t<T>& AValue)
    {
        if (AField == AValue)
            return;
        AField = AValue;
        SignalChange();
    }

    // Each override calls its parent's first; ARI is of exactly this item's class.
    virtual void DoAssign(const TRIBase& ARI);
    virtual void DoAfterAssign();
    // Each override calls its parent's first (or TRIBase's directly), then sets its own defaults.
    virtual void DoReset();
    virtual void DoAfterReset();

private:
    // Tells the listeners without a new drawing version.
    void Notify();

    bool FActive = false;
    TGraphicsColor FColor = 0;
    TOnChange FOnChange;
    int FSuppressSignals = 0;
    std::uint64_t FDrawingVersion;
};

// A layer whose display name is given by its owner.
class TRIWithName : public TRIBase
{
public:
    std::string GetName() const override;

protected:
    TRIWithName();
    explicit TRIWithName(std::string AName);

    void DoAssign(const TRIBase& ARI) override;

private:
    std::string FName;
};

// --- Creation by class name ------------------------------------------------------------------

using TRICreator = std::unique_ptr<TRIBase> (*)();

// Registers a creator under a class name. Registering a name again with the same creator does
// nothing; with another creator it raises ERenderItem.
void RegisterRenderItemClass(const std::string& AClassName, TRICreator ACreator);

template <class T> bool RegisterRenderItemClass()
{
    const TRICreator creator = []() -> std::unique_ptr<TRIBase> { return TRIBase::Create<T>(); };
    RegisterRenderItemClass(creator()->ClassName(), creator);
    return true;
}

bool IsRenderItemClassRegistered(std::string_view AClassName);

// A new item of the named class with its defaults; an unknown name raises ERenderItem.
std::unique_ptr<TRIBase> CreateRenderItem(std::string_view AClassName);
