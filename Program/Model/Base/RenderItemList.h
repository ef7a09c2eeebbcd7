#pragma once

#include "Model/Base/RenderItemBase.h"

#include <memory>
#include <vector>

// A document's render items: an owning list, written to a data file as one object with every
// item as a nested object in list order (TPlotInfoProjector). Documents usually give it the
// pretty name "RenderItems".
class TRenderItemList : public TObject
{
public:
    const char* ClassName() const override { return "TRenderItemList"; }

    // Appends the item and returns it, still owned by the list.
    template <class T> T* Add(std::unique_ptr<T> AItem)
    {
        T* Item = AItem.get();
        FItems.push_back(std::move(AItem));
        return Item;
    }
    void Clear() { FItems.clear(); }

    int Count() const { return static_cast<int>(FItems.size()); }
    TRIBase* operator[](int AIndex) const { return FItems.at(static_cast<std::size_t>(AIndex)).get(); }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<std::unique_ptr<TRIBase>> FItems;
};
