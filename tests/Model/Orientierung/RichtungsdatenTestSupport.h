#pragma once

// Building and saving orientation-data documents in tests.

#include "Model/Orientierung/NodesRichtungsdaten.h"
#include "Model/Orientierung/PlotInfoRichtungsdatenv3.h"

#include <QBuffer>

#include <memory>
#include <string>
#include <type_traits>

// A new group or list named AName, holding AValues, appended to AParent.
template <class T> T* AddList(TRDListNode& AParent, const std::string& AName, const TLinearList& AValues = {})
{
    auto node = TBaseNode::Create<T>();
    node->SetName(AName);
    if constexpr (std::is_base_of_v<TRDLinearListNode, T>)
    {
        for (const TLinear& value : AValues)
            node->AddData(value);
    }
    T* result = node.get();
    AParent.Add(std::move(node));
    return result;
}

// The render item of child AIndex of AList as a T, or nullptr.
template <class T> T* Item(TRDListNode* AList, int AIndex)
{
    auto* node = dynamic_cast<TRDRenderItemNode*>(AList->Nodes(AIndex));
    return node != nullptr ? dynamic_cast<T*>(node->RI()) : nullptr;
}

inline QByteArray SaveDocument(TPlotInfoRichtungsdatenv3& ADocument)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ADocument.SaveToStream(buffer);
    return bytes;
}

inline void LoadDocument(TPlotInfoRichtungsdatenv3& ADocument, QByteArray ABytes)
{
    QBuffer buffer(&ABytes);
    buffer.open(QIODevice::ReadOnly);
    ADocument.LoadFromStream(buffer);
}
