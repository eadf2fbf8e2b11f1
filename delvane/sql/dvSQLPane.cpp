// The SQL pane's text box, its members and persisted properties, the parse of a statement into
// the model and the parameter values of a statement about to run.
#include "delvane/sql/dvSQLPane.h"

#include "delvane/grid/frmAbout.h"
#include "delvane/diagram/dvDiagramPane.h"
#include "delvane/grid/dvGridPane.h"
#include "delvane/model/QueryModelSnapshot.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/model/modDelvane.h"
#include "delvane/model/dvRelationship.h"
#include "delvane/sql/DatabaseRefusals.h"
#include "delvane/model/dvParameters.h"
#include "delvane/sql/DesignerTextReading.h"
#include "delvane/sql/SqlWriter.h"
#include "delvane/sql/dvCriteriaParser.h"
#include "delvane/sql/dvIntelliList.h"
#include "delvane/sql/dvSQLTextBox.h"
#include "platform/com/ComError.h"
#include "platform/com/PropertyBag.h"
#include "delvane/diagram/DesignerMessage.h"
#include "platform/com/VbConstants.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimer>

#include <algorithm>

namespace {

const QString kSqlPaneCouldNotParse = QStringLiteral("Could not parse the specified SQL statement.");

// The box holds line breaks as "\n"; the pane's callers see the writer's CR LF between the
// parts of a statement (a literal keeps its own line breaks, see dvSQLPane::SQLStatement).
QString sqlPaneToBox(const QString &text) { return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
QString sqlPaneFromBox(const QString &text)
{
    return QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

} // namespace

struct dvSQLPane::QueryBeforeRead
{
    QueryModelSnapshot query;
    QuerySettings settings;
    QString typed;
    dvDiagramPane::Selection selection;
};

const QString dvSQLPane::kTypedStatementUnreadable =
    QStringLiteral("The change was not applied: the designer cannot show the statement in the SQL pane, which is kept "
                   "as it is. ");
const QString dvSQLPane::kTypedStatementReadFirst =
    QStringLiteral("The designer now shows the statement typed in the SQL pane; the change made before it was read was "
                   "not applied.");
const QString dvSQLPane::kTypedStatementChangeRefused =
    QStringLiteral("The change was not applied: it cannot be made on the statement typed in the SQL pane, which is kept as "
                   "it is.");
const QString dvSQLPane::kChangeFailed =
    QStringLiteral("The change was not applied; the query and the SQL pane are kept as they were. The designer could not "
                   "make it: ");
const QString dvSQLPane::kTypedCommentsDropped =
    QStringLiteral("The change writes the statement anew from the query, and the comments typed in it are not kept. "
                   "Make the change all the same?");

const QString dvSQLPane::kParseDropsComments =
    QStringLiteral("Reading the statement writes it anew from the query, and the comments typed in it are not kept. "
                   "Read it all the same?");

dvSQLPane::dvSQLPane(QWidget *parent) : QWidget(parent), mList(nullptr), mOwnSettings(new QuerySql(this))
{
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    QWidget::setFont(tahoma);
    resize(320, 240); // 4800 x 3600 twips
    txtSQL = new dvSQLTextBox(this);
    txtSQL->setObjectName(QStringLiteral("txtSQL"));
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setPointSizeF(9.75);
    txtSQL->setFont(courier);
    txtSQL->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtSQL->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtSQL->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtSQL->setGeometry(rect());
    setFocusProxy(txtSQL);
    txtSQL->installEventFilter(this);
    // The designer reads the statement from the box when it needs it: a key reads no text here.
    connect(txtSQL, &QPlainTextEdit::textChanged, this, [this] { emit SQLChanged(); });
    // What lies before an edit is read as it was: the predictive reading keeps its places there.
    connect(txtSQL->document(), &QTextDocument::contentsChange, this, [this](int at, int, int) { mCodePlaces.changedFrom(at); });
    addPhraseSeparators();
}

dvSQLPane::~dvSQLPane()
{
    // The text box goes with the pane's children: nothing may watch it while it is destroyed.
    txtSQL->removeEventFilter(this);
    mList->SetControl(nullptr);
    if (mDelvane)
        letGoOfStatement(mDelvane);
    if (mDelvane && mDelvane->SQLPane() == this)
        mDelvane->setSQLPane(nullptr);
}

QuerySql *dvSQLPane::settings() const { return mDelvane ? mDelvane->Sql() : mOwnSettings; }

void dvSQLPane::requireOwner() const
{
    if (!mDelvane)
        throw ComError::standard(vbErr::ObjectVariableNotSet, QStringLiteral("qfDelvane"));
}

void dvSQLPane::setDelvane(dvDelvane *designer)
{
    if (designer == mDelvane)
        return;
    const QPointer<dvDelvane> former = mDelvane;
    if (former) {
        disconnect(former, nullptr, this, nullptr);
        letGoOfStatement(former);
    }
    mDelvane = designer;
    mWriter.reset();
    // The designer's SQLPane follows, so a host may bind from either side.
    if (former && former->SQLPane() == this)
        former->setSQLPane(nullptr);
    if (!designer)
        return;
    // The pane's own settings become the designer's, which the writer and the saved query read.
    QuerySql *s = designer->Sql();
    s->SQLSyntax = mOwnSettings->SQLSyntax;
    s->LikeOperator = mOwnSettings->LikeOperator;
    s->Locked = mOwnSettings->Locked;
    s->setStatementSource(this, [this] { return SQLStatement(); });
    mWriter = std::make_unique<SqlWriter>(designer);
    if (designer->SQLPane() != this)
        designer->setSQLPane(this);
    // The query as bound is the one the pane holds until it first writes it.
    mShownSettings = QuerySettings::of(designer);
    mShownModel = std::make_unique<QueryModelSnapshot>(designer);
    mShownRefusal = statementTheDatabaseRefuses(designer);
    connect(designer, &dvDelvane::RefreshSQL, this, [this] {
        // A query being loaded changes the model table by table: its text is written at the end.
        if (mDelvane && mDelvane->LoadingQuery())
            return;
        txtSQL->setReadOnly(settings()->Locked);
        queryChanged();
    });
}

void dvSQLPane::letGoOfStatement(dvDelvane *designer)
{
    // The designer keeps the text it last had from the pane.
    designer->Sql()->releaseStatementSource(this);
}

QString dvSQLPane::SQLStatement() const
{
    // The box cannot tell CR LF from LF or a lone CR: while it shows what the pane put in it, the
    // statement is that text, byte for byte.
    const QString box = txtSQL->typedText();
    if (mSettingText || box == mShownBox)
        return mShownText;
    // Typed text, sign for sign: a line break between the parts of the statement is CR LF; one
    // inside a quoted literal or name stays the "\n" typed or the CR LF pasted, since there it
    // is data.
    if (!box.contains(QLatin1Char('\n')))
        return box;
    return dvCriteriaParser(mDelvane).changeOutsideQuotes(box, sqlPaneFromBox);
}

void dvSQLPane::setText(const QString &text, bool inQuery)
{
    mShownText = text;
    mShownInQuery = inQuery;
    mShownTyped = false;
    mSettingText = true;
    const QString box = sqlPaneToBox(text);
    if (txtSQL->document()->isEmpty()) {
        txtSQL->setPlainText(box);
    } else {
        // Replaced as an edit, so that the user's Undo gives back what the box held before.
        QTextCursor all(txtSQL->document());
        all.select(QTextCursor::Document);
        all.insertText(box);
    }
    mSettingText = false;
    mShownBox = txtSQL->typedText();
    if (inQuery && mDelvane && !(mWriter && mWriter->parsing())) {
        mShownSettings = QuerySettings::of(mDelvane);
        mShownModel = std::make_unique<QueryModelSnapshot>(mDelvane);
        mShownRefusal = statementTheDatabaseRefuses(mDelvane);
    }
}

void dvSQLPane::Refresh() { writeQuery(false); }

namespace {

bool sameName(const QueryModelSnapshot::TableName &a, const QueryModelSnapshot::TableName &b)
{
    return a.caption == b.caption && a.table == b.table;
}

bool sameTableNames(const QueryModelSnapshot &a, const QueryModelSnapshot &b)
{
    const auto x = a.tableNames(), y = b.tableNames();
    return std::equal(x.begin(), x.end(), y.begin(), y.end(), sameName);
}

// No table of the query shown is left: the query was cleared or another loaded in its place. A
// query that showed no table was never made anew by a change: an empty diagram beside a typed
// statement is that statement's query not yet read, and a command changes it.
bool madeAnew(const QueryModelSnapshot &shown, const QueryModelSnapshot &now)
{
    const auto before = shown.tableNames(), after = now.tableNames();
    if (before.empty())
        return false;
    for (const auto &t : before)
        for (const auto &u : after)
            if (t.caption == u.caption)
                return false;
    return true;
}

} // namespace

void dvSQLPane::queryChanged()
{
    // The query is being put back or a change carried over to a typed statement: it is written
    // once, at the end.
    if (mApplyingSettings)
        return;
    if (mWriter && mWriter->parsing()) {
        writeQuery(false);
        return;
    }
    passChange(false);
}

void dvSQLPane::passChange(bool settled)
{
    const bool unread = holdsUnreadText();
    const QString typed = unread ? SQLStatement() : QString();
    if (mRefusing) {
        if (mShownModel && (QuerySettings::of(mDelvane) != mShownSettings || !QueryModelSnapshot(mDelvane).sameQueryAs(*mShownModel)))
            putBackShownQuery(QueryModelSnapshot(*mShownModel), QuerySettings(mShownSettings), unread ? &typed : nullptr);
        return;
    }
    std::optional<dvDiagramPane::Selection> selected = mSelectionBefore;
    if (!selected && mDelvane->DiagramPane())
        selected = mBeforeRead ? mBeforeRead->selection : mDelvane->DiagramPane()->selection();
    const QScopedValueRollback<std::optional<dvDiagramPane::Selection>> keep(mSelectionBefore, selected);
    // The query as the box last showed it (or as it was before the typed statement was read for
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
        refuse(kChangeFailed + reason);
    }
}

void dvSQLPane::refuse(const QString &words)
{
    designer::say(words, vb::Exclamation);
    holdBackRestOfCommand();
}

void dvSQLPane::holdBackRestOfCommand()
{
    // The rest of the refused command, until control returns to the event loop, is not applied
    // either, and said no more.
    mRefusing = true;
    QTimer::singleShot(0, this, [this] { mRefusing = false; });
}

void dvSQLPane::queueSettledChange()
{
    if (mGateQueued)
        return;
    mGateQueued = true;
    QTimer::singleShot(0, this, [this] {
        mGateQueued = false;
        if (!mDelvane || mApplyingSettings)
            return;
        // A later change may have been written already: what the box shows is then the query.
        if (!holdsUnreadText() && mShownModel && QuerySettings::of(mDelvane) == mShownSettings
            && QueryModelSnapshot(mDelvane).sameQueryAs(*mShownModel))
            return;
        passChange(true);
    });
}

void dvSQLPane::changeShownQuery(bool settled)
{
    // A join gets its columns after it is added (by a pane, the SQL reader or the host): one
    // still without them once the code that added it has run to its end is refused.
    QString refusal = joinWithoutColumnsRefusal(mDelvane);
    if (refusal.isEmpty())
        refusal = joinColumnRefusal(mDelvane);
    if (!refusal.isEmpty() && !settled) {
        queueSettledChange();
        return;
    }
    // A statement the database refuses is not written: the command is undone. One the query held
    // already when last shown (a saved query loaded so) is not the command's doing.
    if (refusal.isEmpty()) {
        refusal = statementTheDatabaseRefuses(mDelvane);
        if (refusal == mShownRefusal)
            refusal.clear();
    }
    if (mBeforeRead && !refusal.isEmpty()) {
        // The typed statement was read for this change: the query goes back to the one before the
        // read, the box keeping the statement as typed and unread.
        const std::unique_ptr<QueryBeforeRead> before = std::move(mBeforeRead);
        putBackShownQuery(before->query, before->settings, &before->typed);
        refuse(refusal);
        return;
    }
    if (mShownModel && !refusal.isEmpty()) {
        const QuerySettingsChange change(mShownSettings, QuerySettings::of(mDelvane));
        const QueryModelSnapshot now(mDelvane);
        if (change.settingsOnly() && sameTableNames(now, *mShownModel) && now.sameCellsAs(*mShownModel)
            && now.sameTablesAs(*mShownModel)) {
            // A setting alone: it is set back on the same tables and joins, which the command's
            // caller may still hold.
            const QScopedValueRollback<bool> applying(mApplyingSettings, true);
            change.undo(mDelvane);
        } else {
            putBackShownQuery(QueryModelSnapshot(*mShownModel), QuerySettings(mShownSettings), nullptr);
        }
        refuse(refusal);
        return;
    }
    // A command that leaves the query as the box shows it (a dialog cancelled or closed without a
    // choice) writes nothing: a statement the user typed keeps its comments and layout.
    if (mShownTyped && mShownModel && QuerySettings::of(mDelvane) == mShownSettings
        && QueryModelSnapshot(mDelvane).sameQueryAs(*mShownModel))
        return;
    writeQuery(true);
}

void dvSQLPane::writeQuery(bool askBeforeDroppingComments)
{
    const bool typedBefore = mShownTyped || !showsQueryText();
    const QString before = typedBefore && askBeforeDroppingComments ? SQLStatement() : QString();
    const QString text = mWriter ? mWriter->BuildSQLStatement() : QString();
    if (typedBefore && askBeforeDroppingComments && text != before && holdsComments(before) && !holdsComments(text)
        && designer::say(kTypedCommentsDropped, vb::Question | vb::OKCancel) != vb::OK)
        throw TypedTextKept{};
    mBeforeRead.reset();
    setText(text, true);
}

bool dvSQLPane::holdsTypedComments() const
{
    return mDelvane && (mShownTyped || !showsQueryText()) && holdsComments(SQLStatement());
}

bool dvSQLPane::holdsComments(const QString &text) const
{
    if (text.isEmpty())
        return false;
    const std::vector<ado::SqlPiece> pieces = designerTextReading(mDelvane).read(text);
    return std::any_of(pieces.begin(), pieces.end(), [](const ado::SqlPiece &p) { return p.part == ado::SqlPart::Comment; });
}

void dvSQLPane::changeTypedStatement(bool settled)
{
    const QuerySettingsChange change(mShownSettings, QuerySettings::of(mDelvane));
    if (!mShownModel) {
        writeQuery(true);
        return;
    }
    const QueryModelSnapshot shown(*mShownModel);
    const QuerySettings shownSettings = mShownSettings;
    const QueryModelSnapshot now(mDelvane);
    const bool sameTables = sameTableNames(shown, now);
    if (change.isEmpty() && sameTables && now.sameCellsAs(shown) && now.sameTablesAs(shown))
        return; // nothing the typed statement could take: it stays as typed
    if (madeAnew(shown, now)) {
        // The typed statement belonged to the query replaced: it goes with it, comments and all.
        writeQuery(false);
        return;
    }
    // The grouping rewrites every row's aggregate: a change of it is a change of settings alone.
    const bool settingsOnly =
        change.settingsOnly() && sameTables && (now.sameCellsAs(shown) || shownSettings.groupBy != QuerySettings::of(mDelvane).groupBy);
    // Tables and joins change inside the collections' own events (a table being added, its
    // columns not yet filled in): the query is put back and the statement read once the change
    // is complete, when the host's code has run to its end.
    if (!settingsOnly && !settled) {
        queueSettledChange();
        return;
    }
    const QString typed = SQLStatement();
    // A join whose side names no column is refused as it stands, before the statement is read.
    if (const QString wrongJoin = joinColumnRefusal(mDelvane); !wrongJoin.isEmpty()) {
        putBackShownQuery(shown, shownSettings, &typed);
        refuse(wrongJoin);
        return;
    }
    QString refusal;
    {
        const QScopedValueRollback<bool> applying(mApplyingSettings, true);
        // The statement is read into the query the box last showed, so a refusal leaves it whole.
        putBackShownQuery(shown, shownSettings, nullptr);
        try {
            readTypedText();
        } catch (const ComError &e) {
            refuse(kTypedStatementUnreadable + e.description());
            return;
        }
        const QString refusedAsTyped = statementTheDatabaseRefuses(mDelvane);
        refusal = settingsOnly ? applySettingsToTypedText(change) : applyTablesToTypedText(shown, now);
        if (refusal.isEmpty()) {
            const QString refusedChanged = statementTheDatabaseRefuses(mDelvane);
            if (refusedChanged != refusedAsTyped)
                refusal = refusedChanged;
        }
        if (!refusal.isEmpty()) {
            putBackShownQuery(shown, shownSettings, &typed);
            refuse(refusal);
            return;
        }
    }
    writeQuery(true);
}

QString dvSQLPane::applySettingsToTypedText(const QuerySettingsChange &change)
{
    return change.applyTo(mDelvane) ? QString() : kTypedStatementChangeRefused;
}

QString dvSQLPane::applyTablesToTypedText(const QueryModelSnapshot &shown, const QueryModelSnapshot &changed)
{
    // Only tables and joins added are carried over; a table, join, tick or grid cell taken away or
    // changed has no one place in the typed statement to go to.
    const auto before = shown.tableNames(), after = changed.tableNames();
    const auto joinsBefore = shown.joinLinks(), joinsAfter = changed.joinLinks();
    const auto sameLink = [](const QueryModelSnapshot::JoinLink &a, const QueryModelSnapshot::JoinLink &b) {
        return a.source == b.source && a.target == b.target && a.sourceColumn == b.sourceColumn
               && a.targetColumn == b.targetColumn && a.kind == b.kind;
    };
    const auto holds = [](const auto &list, const auto &item, const auto &same) {
        return std::any_of(list.begin(), list.end(), [&](const auto &x) { return same(x, item); });
    };
    for (const auto &t : before)
        if (!holds(after, t, sameName))
            return kTypedStatementChangeRefused;
    for (const auto &j : joinsBefore)
        if (!holds(joinsAfter, j, sameLink))
            return kTypedStatementChangeRefused;
    if (!changed.sameCellsAs(shown))
        return kTypedStatementChangeRefused;

    // The tables added, under the captions the typed statement's query gives them.
    std::vector<std::pair<QString, QString>> captions;
    for (const auto &t : after) {
        if (holds(before, t, sameName))
            continue;
        dvEntity *added = mDelvane->AddTable(t.table);
        if (!added)
            return kTypedStatementChangeRefused;
        captions.emplace_back(t.caption, added->Caption());
    }
    // A table the query shown held: the typed statement's table of that caption, else its one
    // table of that name.
    const auto tableOf = [&](const QString &caption) -> dvEntity * {
        for (const auto &[from, to] : captions)
            if (from == caption)
                return mDelvane->Entities()->Item(Variant(to));
        if (dvEntity *same = mDelvane->Entities()->Item(Variant(caption)))
            return same;
        QString table;
        for (const auto &t : before)
            if (t.caption == caption)
                table = t.table;
        dvEntity *found = nullptr;
        for (dvEntity *e : *mDelvane->Entities()) {
            if (!SameTableName(mDelvane, e->TagVariant().toString(), table))
                continue;
            if (found)
                return nullptr;
            found = e;
        }
        return found;
    };
    for (const auto &j : joinsAfter) {
        if (holds(joinsBefore, j, sameLink))
            continue;
        dvEntity *source = tableOf(j.source);
        dvEntity *target = tableOf(j.target);
        if (j.sourceColumn.isEmpty() || j.targetColumn.isEmpty())
            return joinWithoutColumnsRefusal(j.source, j.target);
        dvEntityItem *sourceColumn = source ? source->Items()->Item(Variant(j.sourceColumn)) : nullptr;
        dvEntityItem *targetColumn = target ? target->Items()->Item(Variant(j.targetColumn)) : nullptr;
        if (!sourceColumn || !targetColumn)
            return kTypedStatementChangeRefused;
        dvRelationship *join = source->Relationships()->Add(target);
        join->setSourceItemIndex(Variant(sourceColumn->Index()));
        join->setTargetItemIndex(Variant(targetColumn->Index()));
        join->setRightIndicator(j.kind & 1 ? IndicatorImage : IndicatorNone);
        join->setLeftIndicator(j.kind & 2 ? IndicatorImage : IndicatorNone);
        join->setItemData(Variant(j.kind));
    }
    return {};
}

void dvSQLPane::putBackShownQuery(const QueryModelSnapshot &shown, const QuerySettings &settings, const QString *typed)
{
    const QScopedValueRollback<bool> applying(mApplyingSettings, true);
    // The tables are made anew from the copy: the diagram selects again what it had selected.
    dvDiagramPane *diagram = mDelvane->DiagramPane();
    const dvDiagramPane::Selection selected =
        mSelectionBefore ? *mSelectionBefore : diagram ? diagram->selection() : dvDiagramPane::Selection{};
    QueryModelSnapshot(shown).restore();
    if (diagram)
        diagram->select(selected);
    if (settings.syntax != SQLSyntax())
        setSQLSyntax(settings.syntax);
    // The grid pane shows the query put back now, not when it next looks.
    if (dvGridPane *grid = mDelvane->GridPane())
        grid->showQueryNow();
    if (!typed)
        return;
    const int caret = txtSQL->textCursor().position();
    setText(*typed, false);
    QTextCursor c = txtSQL->textCursor();
    c.setPosition(qBound(0, caret, txtSQL->document()->characterCount() - 1));
    txtSQL->setTextCursor(c);
    mShownModel = std::make_unique<QueryModelSnapshot>(shown);
    mShownSettings = settings;
    mShownRefusal = statementTheDatabaseRefuses(mDelvane);
}

bool dvSQLPane::holdsUnreadText() const
{
    if (!mDelvane || showsQueryText())
        return false;
    return !SQLStatement().trimmed().isEmpty();
}

bool dvSQLPane::showsQueryText() const { return mShownInQuery && txtSQL->typedText() == mShownBox; }

bool dvSQLPane::readTypedTextBeforeChange()
{
    if (!holdsUnreadText())
        return false;
    dvDiagramPane *diagram = mDelvane->DiagramPane();
    auto before = std::make_unique<QueryBeforeRead>(QueryBeforeRead{QueryModelSnapshot(mDelvane), QuerySettings::of(mDelvane),
                                                                    SQLStatement(),
                                                                    diagram ? diagram->selection() : dvDiagramPane::Selection{}});
    try {
        readTypedText();
    } catch (const ComError &e) {
        // The reader put the query back as it was, its tables made anew: the diagram selects again
        // what it had selected.
        if (diagram)
            diagram->select(before->selection);
        throw ComError(e.number(), QString(), kTypedStatementUnreadable + e.description());
    }
    // The change that asked for the read follows before control returns to the event loop.
    mBeforeRead = std::move(before);
    QTimer::singleShot(0, this, [this] { mBeforeRead.reset(); });
    return true;
}

void dvSQLPane::readTypedText()
{
    const QString typed = SQLStatement();
    const int caret = txtSQL->textCursor().position();
    ParseSQLStatement(typed);
    // The query holds the statement now; the box shows it as the user typed it.
    setText(typed, true);
    mShownTyped = true;
    QTextCursor c = txtSQL->textCursor();
    c.setPosition(qBound(0, caret, txtSQL->document()->characterCount() - 1));
    txtSQL->setTextCursor(c);
}

QString dvSQLPane::AddWhereClause(const QString &OrExpression, const QString &AndExpression)
{
    requireOwner();
    return mWriter->BuildSQLStatement(OrExpression, AndExpression);
}

void dvSQLPane::AboutBox() { showDelvaneAboutBox(); }

bool dvSQLPane::ParseSQLStatement(const QString &SQL)
{
    requireOwner();
    const QString before = SQLStatement();
    const bool beforeInQuery = showsQueryText();
    mWriter->setParsing(true);
    try {
        dvCriteriaParser parser(mDelvane);
        parser.ParseSelectStatement(SQL);
        mWriter->setParsing(false);
        writeQuery(false);
        return true;
    } catch (const std::exception &e) {
        // The parser has put the model back as it was: the user's query is kept, and the box
        // shows what it showed before the call. A part the designer cannot show is named; a
        // fault of the reader or the writer is reported as the internal error it is.
        mWriter->setParsing(false);
        setText(before, beforeInQuery);
        const auto *error = dynamic_cast<const ComError *>(&e);
        if (error && error->number() == ErrorParsingText)
            throw ComError(ErrorParsingText, QString(), error->description().isEmpty() ? kSqlPaneCouldNotParse : error->description());
        if (error && error->number() == vbErr::InternalError)
            throw ComError(vbErr::InternalError, QString(), error->description());
        throw dvCriteriaParser::internalError(error ? error->description() : QString::fromLocal8Bit(e.what()));
    }
}

QString dvSQLPane::ParseParameters()
{
    requireOwner();
    QString text;
    dvCriteriaParser parser(mDelvane);
    // A line break inside a literal stays the one typed or read.
    const std::unique_ptr<dvParameters> parameters = parser.ParseParameters(SQLStatement(), text);
    for (int n = 1; n <= parameters->Count(); ++n) {
        dvParameter *parameter = parameters->Item(Variant(n));
        bool cancel = false;
        emit ParseParameter(parameter, cancel);
        if (cancel)
            return QString();
        const Variant &value = parameter->Value;
        const QString valueText = value.isEmpty() || value.isNull() || value.toString().isEmpty()
                                      ? parameter->Default.toString()
                                      : value.toString();
        text.replace(QStringLiteral("?param:") + QString::number(n) + QLatin1Char('?'), valueText);
    }
    return text;
}

void dvSQLPane::setSQLSyntax(int v)
{
    settings()->SQLSyntax = v;
    mOwnSettings->SQLSyntax = v;
    // A dialect set while the box holds no statement (a window setting up its new query) is the
    // one the box shows: a statement typed afterwards is not changed to it by the next command.
    if (txtSQL->document()->isEmpty())
        mShownSettings.syntax = v;
    emit PropertyChanged(QStringLiteral("SQLSyntax"));
}

void dvSQLPane::setLikeOperator(const QString &v)
{
    settings()->LikeOperator = v;
    mOwnSettings->LikeOperator = v;
    emit PropertyChanged(QStringLiteral("LikeOperator"));
}

void dvSQLPane::setLocked(bool v)
{
    settings()->Locked = v;
    mOwnSettings->Locked = v;
    txtSQL->setReadOnly(v);
    emit PropertyChanged(QStringLiteral("Locked"));
}

int dvSQLPane::SelStart() const { return txtSQL->textCursor().selectionStart(); }

void dvSQLPane::setSelStart(int v)
{
    QTextCursor c = txtSQL->textCursor();
    c.setPosition(qBound(0, v, txtSQL->document()->characterCount() - 1));
    txtSQL->setTextCursor(c);
}

int dvSQLPane::SelLength() const
{
    const QTextCursor c = txtSQL->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void dvSQLPane::setSelLength(int v)
{
    QTextCursor c = txtSQL->textCursor();
    const int start = c.selectionStart();
    c.setPosition(start);
    c.setPosition(qBound(start, start + v, txtSQL->document()->characterCount() - 1), QTextCursor::KeepAnchor);
    txtSQL->setTextCursor(c);
}

QString dvSQLPane::SelText() const
{
    const QTextCursor c = txtSQL->textCursor();
    return sqlPaneFromBox(txtSQL->typedText(c.selectionStart(), c.selectionEnd()));
}

void dvSQLPane::setSelText(const QString &v)
{
    QTextCursor c = txtSQL->textCursor();
    c.insertText(sqlPaneToBox(v));
    txtSQL->setTextCursor(c);
}

void dvSQLPane::InitProperties()
{
    setSQLSyntax(SQLSyntaxGeneric);
    setLikeOperator(QStringLiteral("*"));
    setLocked(false);
}

void dvSQLPane::ReadProperties(const PropertyBag &bag)
{
    setSQLSyntax(bag.ReadProperty(QStringLiteral("SQLSyntax"), 0).toInt());
    setLikeOperator(bag.ReadProperty(QStringLiteral("LikeOperator"), QStringLiteral("*")).toString());
    setPredictiveText(bag.ReadProperty(QStringLiteral("PredictiveText"), false).toBool());
    setLocked(bag.ReadProperty(QStringLiteral("Locked"), false).toBool());
}

void dvSQLPane::WriteProperties(PropertyBag &bag) const
{
    bag.WriteProperty(QStringLiteral("SQLSyntax"), SQLSyntax(), 0);
    bag.WriteProperty(QStringLiteral("LikeOperator"), LikeOperator());
    bag.WriteProperty(QStringLiteral("Locked"), Locked());
    bag.WriteProperty(QStringLiteral("PredictiveText"), PredictiveText(), false);
}

void dvSQLPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    txtSQL->setGeometry(rect());
}
