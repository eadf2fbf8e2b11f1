// The gate's entry for the roads, its handling of the query's change notifications and the change
// made on the query shown; the change carried over to a typed statement is in
// TypedStatementChange.cpp.
#include "delvane/sql/TypedStatementGate.h"

#include "delvane/diagram/DesignerMessage.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/model/QueryModelSnapshot.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/sql/DatabaseRefusals.h"
#include "delvane/sql/DesignerTextReading.h"
#include "delvane/sql/SqlWriterGrouping.h"
#include "delvane/sql/dvSQLPane.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"

#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>

#include <algorithm>

struct TypedStatementGate::QueryBeforeRead
{
    QueryModelSnapshot query;
    QuerySettings settings;
    QString typed;
    dvDiagramPane::Selection selection;
};

namespace {

bool gateSameTableNames(const QueryModelSnapshot &a, const QueryModelSnapshot &b)
{
    const auto x = a.tableNames(), y = b.tableNames();
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const auto &p, const auto &q) {
        return p.caption == q.caption && p.table == q.table;
    });
}

bool sameTablesAndJoins(const QueryModelSnapshot &a, const QueryModelSnapshot &b)
{
    if (!gateSameTableNames(a, b))
        return false;
    const auto x = a.joinLinks(), y = b.joinLinks();
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), [](const auto &p, const auto &q) {
        return p.source == q.source && p.target == q.target && p.sourceColumn == q.sourceColumn
               && p.targetColumn == q.targetColumn && p.kind == q.kind;
    });
}

// Whether `now` holds a table that `shown` does not.
bool addsTables(const QueryModelSnapshot &now, const QueryModelSnapshot &shown)
{
    const auto before = shown.tableNames();
    for (const auto &t : now.tableNames())
        if (std::none_of(before.begin(), before.end(), [&t](const auto &b) { return b.caption == t.caption && b.table == t.table; }))
            return true;
    return false;
}

} // namespace

TypedStatementGate::TypedStatementGate(dvDelvane *designer) : mDesigner(designer)
{
    connect(designer, &dvDelvane::RefreshSQL, this, [this] {
        // A query being loaded changes the model table by table: its text is written at the end.
        if (!pane() || mDesigner->LoadingQuery())
            return;
        queryChanged();
    });
}

TypedStatementGate::~TypedStatementGate() = default;

dvSQLPane *TypedStatementGate::pane() const
{
    dvSQLPane *sql = mDesigner->SQLPane();
    return sql && sql->Delvane() == mDesigner ? sql : nullptr;
}

bool TypedStatementGate::holdsUnreadStatement() const
{
    const dvSQLPane *sql = pane();
    return sql && sql->holdsUnreadText();
}

bool TypedStatementGate::showsDistinct() const
{
    const dvSQLPane *sql = pane();
    if (!sql || !sql->holdsUnreadText())
        return mDesigner->DistinctRecords();
    // The first two words of code, comments and blanks passed over: SELECT DISTINCT.
    const QString text = sql->SQLStatement();
    QStringList words;
    for (const ado::SqlPiece &piece : designerTextReading(mDesigner).read(text)) {
        if (piece.part == ado::SqlPart::Blank || piece.part == ado::SqlPart::Comment)
            continue;
        if (piece.part != ado::SqlPart::Code)
            break;
        words << text.mid(piece.begin, piece.end - piece.begin).toUpper();
        if (words.size() == 2)
            break;
    }
    return words.size() == 2 && words[0] == QLatin1String("SELECT")
           && (words[1] == QLatin1String("DISTINCT") || words[1] == QLatin1String("DISTINCTROW"));
}

void TypedStatementGate::queryShown()
{
    mBeforeRead.reset();
    mShownSettings = QuerySettings::of(mDesigner);
    mShownModel = std::make_unique<QueryModelSnapshot>(mDesigner);
    mShownRefusal = statementTheDatabaseRefuses(mDesigner);
}

void TypedStatementGate::syntaxShown(int syntax) { mShownSettings.syntax = syntax; }

TypedStatementGate::Outcome TypedStatementGate::readFirst(QString *refusal)
{
    dvSQLPane *sql = pane();
    // While a statement is read, a query loaded or a change carried over to the typed statement,
    // the roads those take are the gate's own.
    if (!sql || !sql->holdsUnreadText() || sql->parsing() || mApplyingSettings || mDesigner->LoadingQuery())
        return Outcome::None;
    dvDiagramPane *diagram = mDesigner->DiagramPane();
    auto before = std::make_unique<QueryBeforeRead>(QueryBeforeRead{QueryModelSnapshot(mDesigner), QuerySettings::of(mDesigner),
                                                                    sql->SQLStatement(),
                                                                    diagram ? diagram->selection() : dvDiagramPane::Selection{}});
    try {
        sql->readTypedText();
    } catch (const ComError &e) {
        // The reader put the query back as it was, its tables made anew: the diagram selects again
        // what it had selected.
        if (diagram)
            diagram->select(before->selection);
        const QString words = dvSQLPane::kTypedStatementUnreadable + e.description();
        if (refusal)
            *refusal = words;
        else
            designer::say(words, vb::Exclamation);
        return Outcome::Refused;
    }
    // The grid pane shows the statement read (its grouping among it) before the change is made,
    // and the query shown is the one read.
    if (dvGridPane *grid = mDesigner->GridPane()) {
        grid->showQueryNow();
        queryShown();
    }
    // The change that asked for the read follows before control returns to the event loop.
    mReadForRoad = std::make_shared<QueryBeforeRead>(*before);
    mBeforeRead = std::move(before);
    // A change of tables and joins waits for its settled pass (queueSettledChange), which ends
    // the read's time itself.
    QTimer::singleShot(0, this, [this] {
        if (!mGateQueued)
            mBeforeRead.reset();
        mReadForRoad.reset();
    });
    return Outcome::Read;
}

void TypedStatementGate::refreshAsked()
{
    dvSQLPane *sql = pane();
    if (!sql)
        return;
    switch (readFirst()) {
    case Outcome::Refused:
        return;
    case Outcome::Read:
        mBeforeRead.reset();
        return;
    case Outcome::None:
        break;
    }
    // What the host changed on the query's objects since the pane showed it passes as every
    // change does: one the database would refuse is undone in words, and Cancel on the question
    // about typed comments keeps the text and the query as they were.
    passChange(true);
}

bool TypedStatementGate::mayReplaceTypedText(const QString &statement)
{
    const dvSQLPane *sql = pane();
    if (!sql || sql->parsing() || !sql->holdsUnreadText())
        return true;
    // The same statement with other line breaks (a host passing the text with CR LF), or with the
    // values of its parameters filled in (ParseParameters), replaces nothing of the user's.
    const auto lines = [](QString text) {
        return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    };
    if (lines(statement) == lines(sql->SQLStatement()) || (!statement.isEmpty() && statement == sql->mParametersFilled))
        return true;
    return designer::say(kTypedStatementReplaced, vb::Question | vb::OKCancel | vb::DefaultButton2) == vb::OK;
}

const QString TypedStatementGate::kTypedStatementReplaced =
    QStringLiteral("The SQL pane holds a statement typed and not read, which the statement given replaces. Replace it?");

void TypedStatementGate::putBackBeforeRead()
{
    if (!mReadForRoad || !pane())
        return;
    mBeforeRead.reset();
    const std::shared_ptr<QueryBeforeRead> before = std::move(mReadForRoad);
    putBackShownQuery(before->query, before->settings, &before->typed);
}

void TypedStatementGate::sayChangeNotApplied() { designer::say(dvSQLPane::kTypedStatementReadFirst, vb::Exclamation); }

void TypedStatementGate::queryChanged()
{
    // The query is being put back or a change carried over to a typed statement: it is written
    // once, at the end.
    if (mApplyingSettings)
        return;
    if (pane()->parsing()) {
        pane()->writeQuery();
        return;
    }
    passChange(false);
}

void TypedStatementGate::passChange(bool settled)
{
    dvSQLPane *sql = pane();
    const bool unread = sql->holdsUnreadText();
    const QString typed = unread ? sql->SQLStatement() : QString();
    if (mRefusing) {
        if (mShownModel && (QuerySettings::of(mDesigner) != mShownSettings || !QueryModelSnapshot(mDesigner).sameQueryAs(*mShownModel)))
            putBackShownQuery(QueryModelSnapshot(*mShownModel), QuerySettings(mShownSettings), unread ? &typed : nullptr);
        return;
    }
    std::optional<dvDiagramPane::Selection> selected = mSelectionBefore;
    if (!selected && mDesigner->DiagramPane())
        selected = mBeforeRead ? mBeforeRead->selection : mDesigner->DiagramPane()->selection();
    const QScopedValueRollback<std::optional<dvDiagramPane::Selection>> keep(mSelectionBefore, selected);
    // The query as the pane last showed it (or as it was before the typed statement was read for
    // this change), and the text then: a failure on the way puts both back.
    std::optional<QueryModelSnapshot> before;
    QuerySettings beforeSettings;
    std::optional<QString> beforeText;
    if (mBeforeRead) {
        before.emplace(mBeforeRead->query);
        beforeSettings = mBeforeRead->settings;
        beforeText = mBeforeRead->typed;
    } else if (mShownModel) {
        before.emplace(*mShownModel);
        beforeSettings = mShownSettings;
        if (unread)
            beforeText = typed;
    }
    try {
        if (unread)
            changeTypedStatement(settled);
        else
            changeShownQuery(settled);
    } catch (const TypedTextKept &) {
        // The user chose to keep the typed statement: the query and the text go back as they were.
        mBeforeRead.reset();
        if (before)
            putBackShownQuery(*before, beforeSettings, beforeText ? &*beforeText : nullptr);
        holdBackRestOfCommand();
    } catch (const std::exception &e) {
        const auto *error = dynamic_cast<const ComError *>(&e);
        const QString reason = error ? error->description() : QString::fromLocal8Bit(e.what());
        try {
            mBeforeRead.reset();
            if (before)
                putBackShownQuery(*before, beforeSettings, beforeText ? &*beforeText : nullptr);
        } catch (const std::exception &) {
            // what could be put back is; the user is told all the same
        }
        refuse(dvSQLPane::kChangeFailed + reason);
    }
}

void TypedStatementGate::refuse(const QString &words)
{
    designer::say(words, vb::Exclamation);
    holdBackRestOfCommand();
}

void TypedStatementGate::holdBackRestOfCommand()
{
    mRefusing = true;
    QTimer::singleShot(0, this, [this] { mRefusing = false; });
}

void TypedStatementGate::queueSettledChange()
{
    if (mGateQueued)
        return;
    mGateQueued = true;
    QTimer::singleShot(0, this, [this] {
        mGateQueued = false;
        // The typed statement read for the change is given up once the change has passed.
        const auto readEnds = qScopeGuard([this] { mBeforeRead.reset(); });
        dvSQLPane *sql = pane();
        if (!sql || mApplyingSettings)
            return;
        // A later change may have been written already: what the pane shows is then the query.
        if (!sql->holdsUnreadText() && mShownModel && QuerySettings::of(mDesigner) == mShownSettings
            && QueryModelSnapshot(mDesigner).sameQueryAs(*mShownModel))
            return;
        passChange(true);
    });
}

void TypedStatementGate::changeShownQuery(bool settled)
{
    // A join gets its columns after it is added (by a pane, the SQL reader or the host): one
    // still without them once the code that added it has run to its end is refused.
    QString refusal = joinWithoutColumnsRefusal(mDesigner);
    if (refusal.isEmpty())
        refusal = joinColumnRefusal(mDesigner);
    if (!refusal.isEmpty() && !settled) {
        queueSettledChange();
        return;
    }
    // Tables added (and, to a typed statement read for them, joins) are written once the code that
    // adds them has run to its end: a table the host adds and the join it then draws to it are
    // one change, written or refused whole, and the table is never written alone beside the
    // query's tables (a cross join with other rows) in between. A change of the grid or of a
    // setting that follows in the same code takes the tables as they are and is written at once.
    if (!settled && mShownModel) {
        const QueryModelSnapshot now(mDesigner);
        const bool tablesAlone = addsTables(now, *mShownModel) && now.sameCellsAs(*mShownModel)
                                 && QuerySettings::of(mDesigner) == mShownSettings;
        if (mBeforeRead ? !sameTablesAndJoins(now, *mShownModel) : tablesAlone) {
            queueSettledChange();
            return;
        }
    }
    // A statement the database refuses is not written: the command is undone. One the query held
    // already when last shown (a saved query loaded so) is not the command's doing.
    if (refusal.isEmpty()) {
        refusal = statementTheDatabaseRefuses(mDesigner);
        if (refusal == mShownRefusal)
            refusal.clear();
    }
    if (refusal.isEmpty() && !mShownSettings.groupBy && QuerySettings::of(mDesigner).groupBy)
        refusal = groupingRefusedByDatabase();
    if (mBeforeRead && !refusal.isEmpty()) {
        // The typed statement was read for this change: the query goes back to the one before the
        // read, the pane keeping the statement as typed and unread.
        const std::unique_ptr<QueryBeforeRead> before = std::move(mBeforeRead);
        putBackShownQuery(before->query, before->settings, &before->typed);
        refuse(refusal);
        return;
    }
    if (mShownModel && !refusal.isEmpty()) {
        const QuerySettingsChange change(mShownSettings, QuerySettings::of(mDesigner));
        const QueryModelSnapshot now(mDesigner);
        if (change.settingsOnly() && gateSameTableNames(now, *mShownModel) && now.sameCellsAs(*mShownModel)
            && now.sameTablesAs(*mShownModel)) {
            // A setting alone: it is set back on the same tables and joins, which the command's
            // caller may still hold.
            const QScopedValueRollback<bool> applying(mApplyingSettings, true);
            change.undo(mDesigner);
        } else {
            putBackShownQuery(QueryModelSnapshot(*mShownModel), QuerySettings(mShownSettings), nullptr);
        }
        refuse(refusal);
        return;
    }
    // A command that leaves the query as the pane shows it (a dialog cancelled or closed without a
    // choice) writes nothing: a statement the user typed keeps its comments and layout.
    if (pane()->showsReadTypedText() && mShownModel && QuerySettings::of(mDesigner) == mShownSettings
        && QueryModelSnapshot(mDesigner).sameQueryAs(*mShownModel))
        return;
    writeQuery(true);
}

QString TypedStatementGate::groupingRefusedByDatabase()
{
    const ado::GroupingAnswer answer = mDesigner->statementAnswer(pane()->writtenStatement());
    if (!answer.refusal.isEmpty())
        return groupingOnDatabaseRefusal(mDesigner, answer.refusal);
    // Grouping goes on as the designer writes it; the user is told that the server was not asked.
    if (!answer.unchecked.isEmpty())
        designer::say(groupingUncheckedNote(answer.unchecked), vb::Information);
    return {};
}

void TypedStatementGate::writeQuery(bool askBeforeDroppingComments)
{
    dvSQLPane *sql = pane();
    const bool ask = askBeforeDroppingComments && sql->showsUsersText();
    const QString before = ask ? sql->SQLStatement() : QString();
    const QString text = sql->writtenStatement();
    if (ask && text != before && sql->holdsComments(before) && !sql->holdsComments(text)
        && designer::say(dvSQLPane::kTypedCommentsDropped, vb::Question | vb::OKCancel | vb::DefaultButton2) != vb::OK)
        throw TypedTextKept{};
    sql->writeQuery();
}

void TypedStatementGate::putBackShownQuery(const QueryModelSnapshot &shown, const QuerySettings &settings, const QString *typed)
{
    const QScopedValueRollback<bool> applying(mApplyingSettings, true);
    // The tables are made anew from the copy: the diagram selects again what it had selected.
    dvDiagramPane *diagram = mDesigner->DiagramPane();
    const dvDiagramPane::Selection selected =
        mSelectionBefore ? *mSelectionBefore : diagram ? diagram->selection() : dvDiagramPane::Selection{};
    QueryModelSnapshot(shown).restore();
    if (diagram)
        diagram->select(selected);
    dvSQLPane *sql = pane();
    if (settings.syntax != sql->SQLSyntax())
        sql->setSQLSyntax(settings.syntax);
    // The grid pane shows the query put back now, not when it next looks.
    if (dvGridPane *grid = mDesigner->GridPane())
        grid->showQueryNow();
    if (!typed)
        return;
    sql->showTypedAgain(*typed);
    mShownModel = std::make_unique<QueryModelSnapshot>(shown);
    mShownSettings = settings;
    mShownRefusal = statementTheDatabaseRefuses(mDesigner);
}
