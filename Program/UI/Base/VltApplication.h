#pragma once

#include <QApplication>

// The application object. No exception may cross Qt code: one escaping an event handler is
// caught here and shown to the user in a message box.
class TVltApplication : public QApplication
{
public:
    TVltApplication(int& argc, char** argv);

    bool notify(QObject* AReceiver, QEvent* AEvent) override;
};
