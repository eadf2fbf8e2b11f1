// The SQL pane's text box: a plain text box that gives back the text as typed or pasted. A text
// box holds every line break as the same paragraph break, so a pasted CR LF is held as a line
// separator marked as pasted, which the box gives back as CR LF; a no-break space or a line
// separator the user typed or pasted is given back as that sign (see dvSQLPane::SQLStatement).
// Ctrl+Z undoes and Ctrl+Y redoes, whatever the desktop's own keys for Redo.
#pragma once

#include <QPlainTextEdit>

class dvSQLTextBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit dvSQLTextBox(QWidget *parent = nullptr);

    // The box's text, sign for sign as it came: "\n" for a line break typed (or pasted alone),
    // "\r\n" for a pasted CR LF, every other sign (a no-break space, a typed line separator)
    // as it stands.
    QString typedText() const;
    // The signs from `from` to `to` (places in the box), line breaks as in typedText; the
    // places are the box's own, one sign each.
    QString typedText(int from, int to) const;
    // The same signs with a pasted CR LF as one line break, so that each sign stands at its
    // place in the box.
    QString placedText(int from, int to) const;

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString textBetween(int from, int to, QLatin1String pastedLineBreak) const;
};
