#pragma once

// The list of locations of the fault-slip window: one checkable entry per location. It reports
// check marks by the entry whose mark changed, starts a drag once the mouse has moved the usual
// distance from a press on an entry, and hands drags over it to its owner with the entry under
// the mouse.

#include <QListWidget>

#include <functional>
#include <utility>
#include <vector>

class TObject;

class TLocationListBox : public QListWidget
{
    Q_OBJECT

public:
    // AIndex: the entry under the mouse, -1 for none. ASource: the drag object of ours the drag
    // carries (its Ctrl state taken from the event), else null.
    using TOnDragOver = std::function<void(TObject* ASource, int AIndex, bool& AAccept)>;
    using TOnDragDrop = std::function<void(TObject* ASource, int AIndex)>;
    using TOnIndex = std::function<void(int AIndex)>;
    using TOnCheck = std::function<void(int AIndex, bool AChecked)>;

    explicit TLocationListBox(QWidget* AParent = nullptr);

    // Refills the list with the names and marks and selects ASelected (-1: none), without any of
    // the list's signals.
    void Fill(const std::vector<std::pair<QString, bool>>& AItems, int ASelected);
    // Selects an entry (-1: none) without the list's signals.
    void SetSelected(int AIndex);
    // The rectangle of the entry's text in the list's own coordinates: the entry's rectangle with
    // its left edge moved past the check box (the style's indicator width) and 6 pixels more.
    QRect TextRect(int AIndex) const;

    // The user moved the selection to another entry.
    TOnIndex OnSelectionChange;
    // The user changed the check mark of an entry.
    TOnCheck OnClickCheck;
    // Double click on an entry, or Enter while one is selected.
    TOnIndex OnEdit;
    // A left press on an entry (-1: on no entry).
    TOnIndex OnMouseDown;
    // The mouse moved the usual distance from a left press on an entry: a drag of it begins.
    std::function<void()> OnStartDrag;
    TOnDragOver OnDragOver;
    TOnDragDrop OnDragDrop;

protected:
    void keyPressEvent(QKeyEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void dragEnterEvent(QDragEnterEvent* AEvent) override;
    void dragMoveEvent(QDragMoveEvent* AEvent) override;
    void dragLeaveEvent(QDragLeaveEvent* AEvent) override;
    void dropEvent(QDropEvent* AEvent) override;

private:
    int IndexAt(const QPoint& APoint) const;

    int FPressedIndex = -1;
    QPoint FPressPosition;
};
