#pragma once

#include <QApplication>

// The application object. No exception may cross Qt code: one escaping an event handler is
// caught here and shown to the user through the dialog service. It also makes new tables
// (TDataImportContainer) start in the user's number notation.
class TVltApplication : public QApplication
{
    Q_OBJECT

public:
    TVltApplication(int& argc, char** argv);

    bool notify(QObject* AReceiver, QEvent* AEvent) override;
};
