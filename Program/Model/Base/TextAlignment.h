#pragma once

// How a text is placed against its anchor point. The horizontal kinds keep the GUI library's
// ordinals, the vertical ones are the diagrams' own.

enum TAlignment : int
{
    taLeftJustify = 0,
    taRightJustify = 1,
    taCenter = 2
};

enum TVerticalAlignment : int
{
    tvaTop = 0,
    tvaMiddle = 1,
    tvaBottom = 2
};
