#pragma once

#include <span>
#include <string_view>

class QWidget;
class TDlgBase;

// Creates a new analysis window, translated, with the owner; the caller shows it.
using TAnalysisWindowCreator = TDlgBase* (*)(QWidget* AOwner);

// Which window each analysis button of the main window opens: the button's action (its handler
// is the action name followed by "Execute"), the window's class and its creator. An analysis that
// is not part of the program yet has no creator, and its button stays disabled.
struct TAnalysisWindow
{
    const char* ActionName;
    const char* WindowClass;
    TAnalysisWindowCreator Create;
};

// The eleven rows, in the order of the main window's buttons.
std::span<const TAnalysisWindow> AnalysisWindows();
// The creator of the action's window; null for an action without a window (or not in the table).
TAnalysisWindowCreator AnalysisWindowCreator(std::string_view AActionName);
// Puts another creator into the action's row and returns the one before; for tests, which open
// stand-in windows through the main window's buttons. An unknown action raises Exception.
TAnalysisWindowCreator SetAnalysisWindowCreator(std::string_view AActionName, TAnalysisWindowCreator ACreate);

// Windows that the main window opens only through a named action of its own, bound to no button,
// menu entry or shortcut: the older versions of some analyses. Each row gives the action, the
// window's class, the action's caption (translated in the context "TDlgMain") and the creator.
struct THiddenAnalysisWindow
{
    const char* ActionName;
    const char* WindowClass;
    const char* Caption;
    TAnalysisWindowCreator Create;
};

std::span<const THiddenAnalysisWindow> HiddenAnalysisWindows();
