#pragma once

#include <QIcon>
#include <QPixmap>

// The program's picture: a net with a great circle and a few poles.
QPixmap ProgramPixmap(int ASize);
QIcon ProgramIcon();
