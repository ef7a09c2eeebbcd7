#pragma once

#include "Mathematik/Broadcaster.h"
#include "Model/Base/RenderItemBase.h"

#include <memory>
#include <vector>

// A document's render items: an owning list, written to a data file as one object with every
// item as a nested object in list order (TPlotInfoProjector). Documents usually give it the
// pretty name "RenderItems".
//
// The list takes each item's change event: whatever changes an item's settings, a window's panel
// or a document's own step, is announced once on ItemHasChanged, so that the document (which
// saves the settings) and its views (which draw them) all hear it. Observers register there and
// never on an item's change event directly.
class TRenderItemList : public TObject
{
public:
    TRenderItemList() = default;
    TRenderItemList(const TRenderItemList&) = delete;
    TRenderItemList& operator=(const TRenderItemList&) = delete;

    const char* ClassName() const override { return "TRenderItemList"; }

    // Payload: the item whose settings changed.
    TBroadcaster& ItemHasChanged() { return FItemHasChanged; }

    // Appends the item and returns it, still owned by the list.
    template <class T> T* Add(std::unique_ptr<T> AItem)
    {
        T* Item = AItem.get();
        Item->SetOnChange([this](TRIBase* ASender) { FItemHasChanged.Signal(ASender); });
        FItems.push_back(std::move(AItem));
        return Item;
    }
    void Clear() { FItems.clear(); }

    int Count() const { return static_cast<int>(FItems.size()); }
    TRIBase* operator[](int AIndex) const { return FItems.at(static_cast<std::size_t>(AIndex)).get(); }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    // Before the items, which signal on it, so that it outlives them.
    TBroadcaster FItemHasChanged;
    std::vector<std::unique_ptr<TRIBase>> FItems;
};
