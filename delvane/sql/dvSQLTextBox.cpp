// Pasting into the SQL pane's text box with CR LF kept, and reading its text back as it came.
#include "delvane/sql/dvSQLTextBox.h"

#include <QMimeData>
#include <QTextCursor>
#include <QTextBlock>

namespace {

// The character property that marks a line separator standing for a pasted CR LF.
constexpr int kPastedLineBreak = QTextFormat::UserProperty + 1;

// The format without the mark: a sign typed or pasted next to a pasted line break is not one.
QTextCharFormat unmarked(QTextCharFormat format)
{
    format.clearProperty(kPastedLineBreak);
    return format;
}

} // namespace

dvSQLTextBox::dvSQLTextBox(QWidget *parent) : QPlainTextEdit(parent) {}

QString dvSQLTextBox::typedText() const { return typedText(0, document()->characterCount() - 1); }

QString dvSQLTextBox::typedText(int from, int to) const { return textBetween(from, to, QLatin1String("\r\n")); }

QString dvSQLTextBox::placedText(int from, int to) const { return textBetween(from, to, QLatin1String("\n")); }

QString dvSQLTextBox::textBetween(int from, int to, QLatin1String pastedLineBreak) const
{
    if (to <= from)
        return QString();
    // The document's own signs, a block break among them as a paragraph separator: where none of
    // them is a line separator, none stands for a pasted CR LF, and each block break is a line
    // break. The signs of most of the text are copied from the whole text at once (a text pasted
    // into the box is read whole at its first key); a few lines from their own blocks.
    QString signs;
    if (to - from > document()->characterCount() / 4) {
        signs = document()->toRawText();
        signs.truncate(to);
        signs.remove(0, from);
    } else {
        QTextCursor span(document());
        span.setPosition(from);
        span.setPosition(to, QTextCursor::KeepAnchor);
        signs = span.selectedText();
    }
    if (!signs.contains(QChar::LineSeparator))
        return signs.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    // A fragment's text is held raw, so a no-break space and a line separator stay what they are.
    QString out;
    out.reserve(to - from);
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() < to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int begin = std::max(fragment.position(), from), end = std::min(fragment.position() + fragment.length(), to);
            if (begin >= end)
                continue;
            const QString part = fragment.text().mid(begin - fragment.position(), end - begin);
            if (fragment.charFormat().hasProperty(kPastedLineBreak))
                out += QString(part).replace(QChar::LineSeparator, pastedLineBreak);
            else
                out += part;
        }
        // The block's break, where it stands between the two places (the last block has none).
        const int blockBreak = block.position() + block.length() - 1;
        if (blockBreak >= from && blockBreak < to && block.next().isValid())
            out += QLatin1Char('\n');
    }
    return out;
}

void dvSQLTextBox::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source || !source->hasText() || !source->text().contains(QLatin1String("\r\n"))) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // Each CR LF goes in as a marked line separator; the text between keeps the format at the
    // caret, so what is typed next is not marked.
    const QString text = source->text();
    QTextCursor cursor = textCursor();
    const QTextCharFormat plain = unmarked(cursor.charFormat());
    QTextCharFormat pasted = plain;
    pasted.setProperty(kPastedLineBreak, true);
    cursor.beginEditBlock();
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(QLatin1String("\r\n")); at >= 0; at = text.indexOf(QLatin1String("\r\n"), from)) {
        cursor.insertText(text.mid(from, at - from), plain);
        cursor.insertText(QString(QChar::LineSeparator), pasted);
        from = at + 2;
    }
    cursor.insertText(text.mid(from), plain);
    cursor.endEditBlock();
    cursor.setCharFormat(plain);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void dvSQLTextBox::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Y redoes on every desktop, beside the desktop's own Redo keys.
    if (event->key() == Qt::Key_Y && (event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
        if (!isReadOnly())
            redo();
        event->accept();
        return;
    }
    // A sign typed right after a pasted line break takes the format without its mark.
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection() && cursor.charFormat().hasProperty(kPastedLineBreak)) {
        cursor.setCharFormat(unmarked(cursor.charFormat()));
        setTextCursor(cursor);
    }
    QPlainTextEdit::keyPressEvent(event);
}
