// A query window that closes while its session holds an open transaction: the user is asked
// whether to commit it, roll it back, or keep the window open, and the database ends it as chosen
// before the session closes. An end the database refuses (a constraint checked at the commit, a
// lost connection) keeps the window open and says so in the database's words.
#pragma once

#include "platform/ado/Connection.h"
#include "platform/ado/ProviderConnection.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace QueryCloseTransaction {

// The question's first line names the window (%1), by the state of its session's transaction.
inline const QString OpenText =
    QStringLiteral("%1 has an open transaction: its changes are not stored in the database yet.");
inline const QString MayBeOpenText =
    QStringLiteral("%1 may have an open transaction: the database could not say. If one is open, its changes are "
                   "not stored in the database yet.");
inline const QString FailedText =
    QStringLiteral("%1 has an open transaction that has failed: the database refuses every further statement in it, "
                   "and rolls it back when it ends, also when asked to commit.");
inline const QString QuestionText =
    QStringLiteral("Do you want to commit the transaction, or roll it back? Cancel keeps the window and the "
                   "transaction open.");
inline const QStringList ButtonCaptions{QStringLiteral("&Commit"), QStringLiteral("&Roll Back"),
                                       QStringLiteral("Cancel")};
// What an end the database refused is told with, before its own words.
inline const QString NotCommittedText =
    QStringLiteral("The transaction could not be committed, so the window stays open:");
inline const QString NotRolledBackText =
    QStringLiteral("The transaction could not be rolled back, so the window stays open:");

enum class Choice { Nothing, Commit, RollBack };

// The session's transaction as the window is to close: as known since the user's last command
// (each command leaves it known), the database asked now where that is not known. None for a
// session that is not open.
ado::TransactionState openTransaction(ado::Connection &session);

// The question for a session in `state`, naming the window by its title; empty text where the
// session holds no transaction (nothing is asked).
QString questionFor(const QString &window, ado::TransactionState state);

// Asks about the session's transaction: Nothing where none is open, else the user's choice;
// nullopt when the user cancelled.
std::optional<Choice> ask(const QString &window, ado::Connection &session);

// Ends the session's transaction as chosen, with the statement a user types for it. Raises what
// the user is told where the database did not end it so; a note the database's answer left (it
// could not be asked about the transaction first) is returned, else empty text.
QString end(ado::Connection &session, Choice choice);

} // namespace QueryCloseTransaction
