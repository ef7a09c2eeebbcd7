#pragma once

#include <QString>

class QImageReader;

// Pictures are read within the memory limit of QImageReader::allocationLimit, which the program
// raises for large photographs. A picture beyond it is refused before it is decoded: Qt would
// refuse it too, but only with a message that does not say why.
//
// The message that the picture of AReader is too large (its size, the memory Qt counts for it and
// the limit), or an empty text when it fits or its size cannot be told before it is read.
QString PictureTooLargeMessage(QImageReader& AReader);
