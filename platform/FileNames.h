#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

namespace zolvik {

// File names are bytes to the system and need not be valid UTF-8 (a name
// made on a Latin-1 system: "lat\xE9.png"). The program holds them as
// QString through this pair, which is lossless both ways: valid UTF-8 is
// decoded as usual, and every other byte b is kept as the lone surrogate
// U+DC00 + b, which no valid text contains, so pathToBytes gives back the
// very bytes that pathFromBytes was given. Every place a path meets the
// system goes through them (Qt's QFile::encodeName / decodeName turn such
// bytes into U+FFFD and lose them).
QString pathFromBytes(const QByteArray& bytes);
QByteArray pathToBytes(const QString& path);

// A text for people: every byte kept by pathFromBytes written as \xE9, the
// rest as it is. Messages, captions and stderr lines pass through it.
QString readablePath(const QString& text);

// The value of an environment variable taken as a path ("" when unset).
QString pathFromEnvironment(const char* name);

// The system's answers about a path, through its bytes.
bool pathExists(const QString& path);  // anything, through links
bool isFolder(const QString& path);    // a folder, through links
QString currentFolder();               // the working directory; "" when unknown
// `path` made absolute against the working directory (not cleaned).
QString absolutePath(const QString& path);
bool removeFile(const QString& path);  // unlink: a file or a link, never a folder
bool renameFile(const QString& from, const QString& to);
// The path with every link and "." / ".." resolved; "" when it does not exist.
QString canonicalPath(const QString& path);

// A local file dropped or pasted as a URL: its path from the URL's own
// percent-encoded bytes ("file:///tmp/lat%E9.png"), which
// QUrl::toLocalFile would decode lossily. "" for anything not local.
QString pathFromUrl(const QUrl& url);

// Qt's file dialog lists a folder through QFile::decodeName and leaves out
// every entry whose name is not valid UTF-8, so such a file can be neither
// seen nor picked there. The dialog takes it in the readable form instead,
// as the program's messages and captions show it ("lat\xE9.png"):
// pathForQtDialog gives a file's name that way (the name the dialog starts
// with), folderForQtDialog the deepest folder of a path that Qt can enter,
// and pathFromQtDialog maps an answer back to the file it names: the answer
// itself when that exists, else the file its \xHH escapes name when that
// exists (a new name stays as typed).
QString pathForQtDialog(const QString& path);
QString folderForQtDialog(const QString& path);
QString pathFromQtDialog(const QString& answer);

}  // namespace zolvik
