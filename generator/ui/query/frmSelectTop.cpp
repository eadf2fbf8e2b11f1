/*
 * Asks for a record limit and hands it back as text such as "25" or "25%", with empty text for no
 * limit. PromptTopRecords fills the dialog from the current value, runs it and reads the controls
 * back once it has closed. Accept closes only on an empty or valid entry, so the caller's reading
 * needs no further checks, and a cancel is told by Tag alone.
 */
#include "generator/ui/query/frmSelectTop.h"

#include "platform/com/Variant.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/Seams.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// The number a text begins with, as the dialog reads it ("25%" gives 25); 0 when none.
double selectTopLeadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    // One leading sign is taken, then digits and points: "-5%" stops at the percent sign with end
    // at 2 and gives -5.
    if (end < t.size() && (t[end] == QLatin1Char('+') || t[end] == QLatin1Char('-')))
        ++end;
    while (end < t.size() && (t[end].isDigit() || t[end] == QLatin1Char('.')))
        ++end;
    bool ok = false;
    const double value = t.left(end).toDouble(&ok);
    // Text with no leading number leaves an empty prefix, and "1.2.3" is taken whole; neither
    // converts, so both give 0.
    return ok ? value : 0.0;
}

QString selectTopNumberText(double value)
{
    return Variant(value).toString();
}

} // namespace

frmSelectTop::frmSelectTop(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Top (x) Records"));
    Label1 = new QLabel(
        QStringLiteral("Please specify the maximum number of records that should be returned by the query:"));
    Label1->setWordWrap(true);
    txtValue = new QLineEdit;
    chkPercent = new QCheckBox(QStringLiteral("Percent"));
    cmdAccept = new QPushButton(QStringLiteral("&Accept"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdAccept->setDefault(true);
    auto *value = new QHBoxLayout;
    value->addWidget(txtValue);
    value->addWidget(chkPercent);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAccept);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(value);
    layout->addLayout(buttons);
    setMinimumWidth(340);
    txtValue->installEventFilter(this);
    connect(cmdAccept, &QPushButton::clicked, this, &frmSelectTop::cmdAccept_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSelectTop::cmdCancel_Click);
}

void frmSelectTop::cmdAccept_Click()
{
    const QString text = txtValue->text().trimmed();
    txtValue->setText(text);
    if (text.isEmpty()) {
        // With no number there is nothing for the percent mark to apply to, so the tick is dropped
        // too.
        chkPercent->setChecked(false);
        done(Accepted);
        return;
    }
    const Variant number(text);
    if (!number.isNumeric()) {
        MsgBox(NotNumber, vb::Exclamation);
        txtValue->setFocus();
        return;
    }
    // The range applies to percentages only. The bounds themselves pass: 0 and 100 are accepted,
    // 100.5 is refused.
    if (chkPercent->isChecked()) {
        const double value = number.toDouble();
        if (value < 0 || value > 100) {
            MsgBox(OutOfRange, vb::Exclamation);
            txtValue->setFocus();
            return;
        }
    }
    done(Accepted);
}

void frmSelectTop::cmdCancel_Click()
{
    Tag = CancelTag;
    // Not reject(), which is overridden to call this handler.
    done(Rejected);
}

void frmSelectTop::reject()
{
    cmdCancel_Click();
}

bool frmSelectTop::eventFilter(QObject *watched, QEvent *event)
{
    // The selection is queued rather than made at once, because a mouse click that brings the
    // focus would place the cursor afterwards and undo it.
    if (watched == txtValue && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtValue, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}

QString modDVDemo::PromptTopRecords(const QString &Current)
{
    frmSelectTop dialog;
    const QString current = Current.trimmed();
    // With no current limit the box starts empty and the percent box unticked.
    if (!current.isEmpty()) {
        dialog.txtValue->setText(selectTopNumberText(selectTopLeadingNumber(current)));
        dialog.chkPercent->setChecked(current.endsWith(QLatin1Char('%')));
    }
    seams::runModal(dialog);
    if (dialog.Tag == frmSelectTop::CancelTag)
        return Current;
    // An empty number box means no limit.
    if (dialog.txtValue->text().trimmed().isEmpty())
        return QString();
    return selectTopNumberText(selectTopLeadingNumber(dialog.txtValue->text()))
           + (dialog.chkPercent->isChecked() ? QStringLiteral("%") : QString());
}
