// Opens the program's help file. There is no help viewer of its own here: the file opens with
// the desktop's handler for its type when it is installed beside the program; a missing file
// or one that no program opens gives a message naming it. The context number names the topic
// the window asked for: a help book made of pages says which page holds it (a topic resolver),
// since the desktop's handlers drop the "#section" part of a file link.
#pragma once

#include <QString>

#include <functional>

// The messages shown when the help file cannot be shown.
QString missingHelpFileMessage(const QString &path);
QString helpFileNotOpenedMessage(const QString &path);

// True when the file was handed to the desktop. Shows its own message otherwise.
bool ShowHelpFile(const QString &path, int contextId);
// The context number of the last request (0 before the first).
int lastHelpContext();

// The file that holds a context's topic for a help file, or an empty text for the help file
// itself. A topic file that does not exist opens the help file instead.
using HelpTopicResolver = std::function<QString(const QString &helpFile, int contextId)>;
// Installs the resolver; an empty one (the default) opens the help file for every context.
void setHelpTopicResolver(HelpTopicResolver resolver);
