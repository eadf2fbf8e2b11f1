// Writes the program's help book into a program folder: the first page (KavoTool.htm) and one
// page per section in the folder KavoTool, each made of its hand-written body, compiled into the
// program, inside one frame that carries the contents.
#pragma once

#include <QByteArray>
#include <QString>

// The id of the first page's section element.
inline const QString HelpContentsId = QStringLiteral("contents");

// Writes or refreshes every page of the book and its style sheet. Raises an error naming the
// file that could not be written.
void writeHelpBook(const QString &programFolder);

// Writes content to path, making its folder, unless the file already holds exactly that.
// Raises an error naming the file that could not be written.
void writeHelpFile(const QString &path, const QByteArray &content);

// Text made safe to stand in an HTML page.
QString htmlText(const QString &text);
