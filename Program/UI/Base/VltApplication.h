#pragma once

#include <QApplication>

// The application object. No exception may cross Qt code: one escaping an event handler is
// caught here and shown to the user through the dialog service. It also makes new tables
// (TDataImportContainer) start in the user's number notation, and lets pictures up to
// CPictureMemoryLimitMB be read. Each event starts and ends with the upper halves of the vector
// registers clear (Mathematik/VectorRegisters.h).
class TVltApplication : public QApplication
{
    Q_OBJECT

public:
    // The memory a picture read from a file may take, in megabytes. Qt's own limit of 128 MB
    // refuses photographs above about 33 megapixels; a 50-megapixel field photograph needs 200.
    static constexpr int CPictureMemoryLimitMB = 1024;

    TVltApplication(int& argc, char** argv);

    bool notify(QObject* AReceiver, QEvent* AEvent) override;

private:
    bool Deliver(QObject* AReceiver, QEvent* AEvent);
};
