// Pasting into the SQL pane's text box with CR LF kept.
#include "delvane/sql/dvSQLTextBox.h"

#include <QMimeData>
#include <QTextBlock>

dvSQLTextBox::dvSQLTextBox(QWidget *parent) : QPlainTextEdit(parent) {}

QString dvSQLTextBox::textWithPastedLineBreaks() const
{
    // The raw text holds paragraph breaks and the line separators of pasted CR LF; otherwise it
    // reads as the plain text does (a no-break space as a blank).
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::Nbsp, QLatin1Char(' '));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

void dvSQLTextBox::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source || !source->hasText() || !source->text().contains(QLatin1String("\r\n"))) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QString text = source->text();
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    QTextCursor cursor = textCursor();
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}
