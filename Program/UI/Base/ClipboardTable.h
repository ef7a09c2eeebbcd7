#pragma once

// Tables through the system clipboard, as text: cells separated by TAB, rows by CR LF.

#include "Mathematik/DataImportContainer.h"

#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QObject>
#include <QString>

#include <string>
#include <string_view>

// Every character of the cells goes to the clipboard, a U+FEFF at the start of the first one too.
void CopyTableToClipboard(const TDataImportContainer& ATable);

// Whether a paste command has anything to read: the clipboard offers text. Only the clipboard's
// formats are asked, once for each change of the clipboard, never its text: reading 17 MB of text
// for every action update held a window seconds (an X round trip and a conversion each time,
// and an eigenvalue window updates its actions for every folder it adds).
bool ClipboardHasText();

// Tells when the clipboard changed, after ClipboardHasText knows the new answer: the paste
// commands follow through
//     connect(&ClipboardWatch(), &TClipboardWatch::Changed, this, [this] { UpdateActions(); });
class TClipboardWatch : public QObject
{
    Q_OBJECT

public:
    explicit TClipboardWatch(QClipboard* AClipboard);
    bool HasText() const { return FHasText; }

signals:
    void Changed();

private:
    void ClipboardChanged();

    bool FHasText = false;
};

// The one watch of the clipboard, made on first use on the window's thread.
TClipboardWatch& ClipboardWatch();

// The clipboard's text for a paste: taken on the window's thread as the clipboard holds it, and
// read as UTF-8 by the paste's long work. The clipboard may only be touched on the window's
// thread; turning 17 MB of text into UTF-8 there held it 0.6 s before the paste showed progress.
class TClipboardText
{
public:
    // What the clipboard holds now: the bytes of its UTF-8 text where it offers them (another
    // program's text), else its text (what this program put there, which costs nothing to take).
    // On the window's thread only.
    static TClipboardText Take();
    // The text as UTF-8, on any thread: converted the first time where it must be. Bytes that are
    // no UTF-8 are read as the clipboard's text would read them.
    std::string_view Utf8();

private:
    QByteArray FBytes;
    QString FText;
    std::string FConverted;
    bool FIsConverted = false;
};
