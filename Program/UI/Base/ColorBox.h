#pragma once

// A drop-down list of colours, each shown as a swatch with its name. Which colours it offers is
// set by its style: the sixteen standard colours, the four extended ones, the colours of the
// desktop's palette (buttons, windows, highlight, ...), and a first entry "Benutzerdefiniert..."
// that asks for any colour through the dialog service. Colours are GUI colour values ($00BBGGRR);
// a palette entry stands for the palette's colour as it was when the list was built (or its names
// last reloaded), so what a model stores never changes with the desktop. The names follow the
// user-interface language.
//
// The selected colour is the box's user property: SelectedChanged is emitted whenever it changes,
// by the user or by SetSelected.

#include "Mathematik/MyTypes.h"
#include "UI/Base/DlgBase.h"

#include <QComboBox>

// The value that stands for no colour, and the one for the default colour.
inline constexpr TGraphicsColor clNone = 0x1FFFFFFF;
inline constexpr TGraphicsColor clDefault = 0x20000000;

enum TColorBoxStyle
{
    cbStandardColors = 1 << 0,
    cbExtendedColors = 1 << 1,
    cbIncludeNone = 1 << 2,
    cbIncludeDefault = 1 << 3,
    cbCustomColor = 1 << 4,
    cbPrettyNames = 1 << 5,
    cbSystemColors = 1 << 6
};

class TColorBox : public QComboBox, public TColorBoxReloadable
{
    Q_OBJECT
    Q_PROPERTY(uint Selected READ SelectedValue WRITE SetSelectedValue NOTIFY SelectedChanged USER true)

public:
    // Standard and extended colours with their names, black selected.
    explicit TColorBox(QWidget* AParent = nullptr);

    int Style() const { return FStyle; }
    // Rebuilds the list; the selected colour stays (through the custom entry when it has left the
    // list, or no entry at all without one).
    void SetStyle(int AStyle);

    TGraphicsColor Selected() const { return FSelected; }
    // Selects the entry of the colour; a colour the list does not have goes into the custom entry,
    // or, without one, leaves no entry selected.
    void SetSelected(TGraphicsColor AValue);

    // The colour of an entry.
    TGraphicsColor Colors(int AIndex) const;
    // The entry of a colour of the list (the custom entry not counted); -1 when none.
    int IndexOfColor(TGraphicsColor AColor) const;
    // 0 with a custom entry, else -1.
    int CustomIndex() const { return (FStyle & cbCustomColor) != 0 ? 0 : -1; }

    // New names (and palette colours) after a language switch; the colour stays and no signal is
    // sent.
    void ReloadColorNames() override;

signals:
    void SelectedChanged(uint AColor);

private:
    uint SelectedValue() const { return FSelected; }
    void SetSelectedValue(uint AValue) { SetSelected(AValue); }

    void Rebuild();
    void ShowSelected();
    void MyIndexChanged(int AIndex);
    void AskCustomColor();

    int FStyle = cbStandardColors | cbExtendedColors | cbPrettyNames;
    TGraphicsColor FSelected = 0;
    // The colour the custom entry stands for.
    TGraphicsColor FCustomColor = 0;
};
