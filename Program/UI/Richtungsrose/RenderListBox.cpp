/*
 * Carries the active state of render items into a list's check boxes and back, matched by row
 * number alone, so the box must be loaded again after items are added, removed or reordered.
 */
#include "UI/Richtungsrose/RenderListBox.h"

#include "Model/Base/DiagrammRenderer.h"
#include "Model/Base/RenderItemBase.h"
#include "Model/Base/RenderItemList.h"

#include <QListWidget>
#include <QSignalBlocker>

#include <algorithm>

void LoadRenderListBox(QListWidget& ABox, const TRenderItemList& AItems, TDiagrammRenderer& ARenderer)
{
    const QSignalBlocker blocker(ABox);
    // Read before clear(), which resets the current row to -1.
    const int current = ABox.currentRow();
    ABox.clear();
    for (int i = 0; i < AItems.Count(); ++i)
    {
        TRIBase* item = AItems[i];
        auto* line = new QListWidgetItem(QString::fromStdString(item->GetName()), &ABox);
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        line->setCheckState(item->GetActive() ? Qt::Checked : Qt::Unchecked);
        ARenderer.AddRenderItem(item);
    }
    ABox.setCurrentRow(current);
}

TRIBase* CurrentRenderItem(const QListWidget& ABox, const TRenderItemList& AItems)
{
    const int row = ABox.currentRow();
    // The row is -1 without a current line, and may lie past the end if items went since the box
    // was loaded.
    return row >= 0 && row < AItems.Count() ? AItems[row] : nullptr;
}

void ApplyRenderListChecks(const QListWidget& ABox, const TRenderItemList& AItems)
{
    // With 5 items and 3 lines, items 3 and 4 keep their state.
    const int count = std::min(AItems.Count(), ABox.count());
    for (int i = 0; i < count; ++i)
        AItems[i]->SetActive(ABox.item(i)->checkState() == Qt::Checked);
}

void ShowRenderListChecks(QListWidget& ABox, const TRenderItemList& AItems)
{
    // Otherwise each changed check would send itemChanged while later lines still show old states.
    const QSignalBlocker blocker(ABox);
    const int count = std::min(AItems.Count(), ABox.count());
    for (int i = 0; i < count; ++i)
        ABox.item(i)->setCheckState(AItems[i]->GetActive() ? Qt::Checked : Qt::Unchecked);
}
