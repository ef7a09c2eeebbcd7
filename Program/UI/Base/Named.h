#pragma once

#include <QObject>
#include <QString>

// Gives a control or an action its name (tests find controls by it) and returns it, so windows
// can create, name and keep a control in one line: edWidth = Named(new QLineEdit(this), "edWidth").
template <class T> T* Named(T* AObject, const char* AName)
{
    AObject->setObjectName(QString::fromLatin1(AName));
    return AObject;
}
