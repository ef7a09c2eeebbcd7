#pragma once

// The list of a rose window's render items: one line an item, in the order of the plot's render
// list, checked while the item is active. Row i of the box always stands for item i.

class QListWidget;
class TDiagrammRenderer;
class TRIBase;
class TRenderItemList;

// Fills the box with the items' names and hands every item to the renderer; the current row
// stays and no signal of the box is sent.
void LoadRenderListBox(QListWidget& ABox, const TRenderItemList& AItems, TDiagrammRenderer& ARenderer);
// The item of the box's current row, or null without one.
TRIBase* CurrentRenderItem(const QListWidget& ABox, const TRenderItemList& AItems);
// Each item is active as its line is checked.
void ApplyRenderListChecks(const QListWidget& ABox, const TRenderItemList& AItems);
// Each line is checked as its item is active; no signal of the box is sent.
void ShowRenderListChecks(QListWidget& ABox, const TRenderItemList& AItems);
