// The escaping that keeps a text with line breaks on one line of a saved file: "\r", "\n" and
// "\\" stand for CR, LF and a backslash.
#pragma once

#include <QString>
#include <QStringView>

QString escapeLineBreaks(QStringView value);
QString unescapeLineBreaks(QStringView value);
