#pragma once
#include <QString>

// What an opening does besides reading the file.
struct TOpenFileOptions {
    bool bReadOnly = false;
    bool bSetHighlighter = true;
    // A missing file becomes a new document with its name without asking.
    bool bCreateIfMissing = false;
    // An open file's document is read again from disk (after asking about its changes).
    bool bReload = false;
    // The document does not enter the recent files.
    bool bNoRecent = false;
    QString sTabHint; // the tab's hint, "|" shown as ":"; empty: the path
    // When not empty, the document's path once it is read: a copy is read for the file it
    // stands for, and gets that file's remembered state.
    QString sFilePath;
};
