// The query-name dialog.
#include "generator/ui/query/frmNewQuery.h"

#include "generator/core/UIDataLayer.h"
#include "generator/core/UILogicLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMainDialogLook.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/app/modMainWindowHelpers.h"
#include "platform/forms/MessageBox.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QString frmNewQueryModule = QStringLiteral("frmNewQuery");
}

frmNewQuery::frmNewQuery(QWidget *parent) : QDialog(parent)
{
    buildControls();
    connectHandlers();
}

void frmNewQuery::buildControls()
{
    setWindowTitle(Caption);
    applyDialogLook(*this, 5430, 2280);

    Label1 = addLabel(*this, QStringLiteral("Enter a name for the Query:"), 165, 90, 4185, 240);

    txtQueryName = new QLineEdit(this);
    // The box cuts typed and pasted text at MaxNameLength, so refusalOf has no length check of its
    // own.
    txtQueryName->setMaxLength(MaxNameLength);
    placeTwips(*txtQueryName, 165, 315, 5115, 360);

    Label2 = addLabel(*this,
                      QStringLiteral("Please Note: You can double click on the query in the tables tree if you "
                                     "wish to modify it later"),
                      165, 810, 5115, 660);
    Label2->setWordWrap(true);

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    // Enter in the name box clicks this button.
    btnOK->setDefault(true);
    placeTwips(*btnOK, 2820, 1740, 1125, 360);

    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    placeTwips(*btnCancel, 4185, 1740, 1095, 360);

    setTabOrder(txtQueryName, btnOK);
    setTabOrder(btnOK, btnCancel);
}

void frmNewQuery::connectHandlers()
{
    connect(btnOK, &QPushButton::clicked, this, &frmNewQuery::btnOK_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmNewQuery::btnCancel_Click);
    // QLineEdit has no signal for gaining the focus, so the dialog watches the box's events
    // itself.
    txtQueryName->installEventFilter(this);
}

bool frmNewQuery::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtQueryName && event->type() == QEvent::FocusIn)
        txtQueryName_GotFocus();
    return QDialog::eventFilter(watched, event);
}

// The tests run from cheapest to dearest and the first that fails decides the message. The
// repository is asked only about a name that passed the three text tests.
QString frmNewQuery::refusalOf(const QString &connection, const QString &name)
{
    if (name.trimmed().isEmpty())
        return QueryNameEmptyMessage;
    // A name made up of spaces was answered above as empty; "my query" is the kind that is refused
    // here.
    if (name.contains(QLatin1Char(' ')))
        return QueryNameBlankMessage;
    if (!HasNoQuote(name))
        return QueryNameQuoteMessage;
    if (gUIDataLayer->CheckTableExists(connection, name))
        return QueryNameTakenMessage;
    return QString();
}

void frmNewQuery::btnOK_Click()
{
    guardHandler(QStringLiteral("btnOK_Click"), frmNewQueryModule, [&] {
        const QString name = txtQueryName->text();
        const QString refusal = refusalOf(ConnectionName, name);
        if (!refusal.isEmpty()) {
            MsgBox(refusal, vb::Information);
            // Leaving without accept() keeps the dialog open, with the typed name still in the box
            // and m_QueryName untouched.
            return;
        }
        // Stored as typed, since the tests above have already ruled out surrounding spaces.
        m_QueryName = name;
        accept();
    });
}

void frmNewQuery::btnCancel_Click()
{
    guardHandler(QStringLiteral("btnCancel_Click"), frmNewQueryModule, [&] {
        // Callers tell a cancel by the empty name, not by the dialog's result code.
        m_QueryName.clear();
        // The base class is named on purpose: a plain reject() would run the override below, which
        // calls this handler again without end.
        QDialog::reject();
    });
}

// QDialog sends Esc and the close box here, so they clear the name just as the Cancel button does.
void frmNewQuery::reject()
{
    btnCancel_Click();
}

void frmNewQuery::txtQueryName_GotFocus()
{
    guardHandler(QStringLiteral("txtQueryName_GotFocus"), frmNewQueryModule, [&] { SelectAllText(*txtQueryName); });
}
