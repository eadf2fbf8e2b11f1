/*
 * Builds a modal prompt with one value box and reports the outcome through Tag. The Cancel button,
 * Esc and the close box all end in cmdCancel_Click, which sets Tag to CancelTag, while Accept
 * leaves Tag as it was. The entered text stays in txtValue for the caller to read and is not
 * checked here.
 */
#include "generator/ui/query/frmParameter.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

frmParameter::frmParameter(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Parameter"));
    lblPrompt = new QLabel(QStringLiteral("Parameter Prompt:"));
    txtValue = new QLineEdit;
    cmdAccept = new QPushButton(QStringLiteral("Acce&pt"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"));
    cmdAccept->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdAccept);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblPrompt);
    layout->addWidget(txtValue);
    layout->addLayout(buttons);
    setMinimumWidth(320);
    txtValue->installEventFilter(this);
    connect(cmdAccept, &QPushButton::clicked, this, &frmParameter::cmdAccept_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmParameter::cmdCancel_Click);
}

void frmParameter::cmdAccept_Click()
{
    done(Accepted);
}

void frmParameter::cmdCancel_Click()
{
    Tag = CancelTag;
    // Ends the dialog with done() because reject() is overridden to call this handler and would
    // recurse.
    done(Rejected);
}

void frmParameter::reject()
{
    cmdCancel_Click();
}

bool frmParameter::eventFilter(QObject *watched, QEvent *event)
{
    // The whole value is selected whenever the box gets the focus, so typing replaces it.
    if (watched == txtValue && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, txtValue, &QLineEdit::selectAll);
    return QDialog::eventFilter(watched, event);
}
