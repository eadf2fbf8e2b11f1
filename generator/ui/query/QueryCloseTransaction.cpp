// Asking about a query window's open transaction as the window closes, and ending it as chosen.
#include "generator/ui/query/QueryCloseTransaction.h"

#include "generator/ui/query/QueryReconnect.h"
#include "platform/com/ComError.h"
#include "platform/forms/MessageBox.h"

namespace QueryCloseTransaction {

ado::TransactionState openTransaction(ado::Connection &session)
{
    if (!session.isOpen())
        return ado::TransactionState::None;
    ado::ProviderConnection &provider = session.provider();
    const ado::TransactionState known = provider.knownTransactionState();
    // Unknown without asking (MariaDB's session out of autocommit): the database says now.
    return known == ado::TransactionState::Unknown ? provider.transactionState() : known;
}

QString questionFor(const QString &window, ado::TransactionState state)
{
    QString first;
    switch (state) {
    case ado::TransactionState::None: return QString();
    case ado::TransactionState::Open: first = OpenText; break;
    case ado::TransactionState::Failed: first = FailedText; break;
    case ado::TransactionState::Unknown: first = MayBeOpenText; break;
    }
    return first.arg(window) + QStringLiteral("\r\n") + QuestionText;
}

std::optional<Choice> ask(const QString &window, ado::Connection &session)
{
    const QString question = questionFor(window, openTransaction(session));
    if (question.isEmpty())
        return Choice::Nothing;
    // Cancel is the button Enter presses: a reflex keeps everything as it is.
    switch (MsgBox(question, vb::YesNoCancel | vb::Question | vb::DefaultButton3, QString(), ButtonCaptions)) {
    case vb::Yes: return Choice::Commit;
    case vb::No: return Choice::RollBack;
    default: return std::nullopt;
    }
}

QString end(ado::Connection &session, Choice choice)
{
    if (choice == Choice::Nothing)
        return QString();
    const bool commit = choice == Choice::Commit;
    try {
        // As the user's own statement runs: a session lost on the way is opened again and the
        // loss told, with what went with it.
        QueryReconnect::run(session, [&] {
            session.execute(commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"),
                            ado::StatementsEnum::adStatementsOne);
        });
    } catch (const ComError &error) {
        throw error.withDescription((commit ? NotCommittedText : NotRolledBackText) + QStringLiteral("\r\n")
                                    + error.description());
    }
    return session.isOpen() ? session.provider().takeEndNote() : QString();
}

} // namespace QueryCloseTransaction
