// The SQL pane's text box: a plain text box that keeps the CR LF line breaks of pasted text.
// A text box holds every line break as the same paragraph break, so a pasted CR LF is held as a
// line separator instead, which the pane gives back as CR LF (see dvSQLPane::SQLStatement).
#pragma once

#include <QPlainTextEdit>

class dvSQLTextBox : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit dvSQLTextBox(QWidget *parent = nullptr);

    // The box's text with each line break as it came: "\n" for one typed (or pasted alone),
    // "\r\n" for a pasted CR LF.
    QString textWithPastedLineBreaks() const;

protected:
    void insertFromMimeData(const QMimeData *source) override;
};
