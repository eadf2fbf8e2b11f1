// Opens the program's help file. There is no help viewer of its own here: the file opens with
// the desktop's handler for its type when it is installed beside the program; a missing file
// or one that no program opens gives a message naming it. The context number names the topic
// the window asked for and is passed on with the request.
#pragma once

#include <QString>

// The messages shown when the help file cannot be shown.
QString missingHelpFileMessage(const QString &path);
QString helpFileNotOpenedMessage(const QString &path);

// True when the file was handed to the desktop. Shows its own message otherwise.
bool ShowHelpFile(const QString &path, int contextId);
// The context number of the last request (0 before the first).
int lastHelpContext();
