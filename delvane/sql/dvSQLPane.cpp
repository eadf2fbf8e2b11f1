// The SQL pane's text box, its members and persisted properties, the parse of a statement into
// the model and the parameter values of a statement about to run.
#include "delvane/sql/dvSQLPane.h"

#include "delvane/grid/frmAbout.h"
#include "delvane/model/dvDelvane.h"
#include "delvane/model/modDelvane.h"
#include "delvane/model/dvParameters.h"
#include "delvane/sql/DesignerTextReading.h"
#include "delvane/sql/SqlWriter.h"
#include "delvane/sql/TypedStatementGate.h"
#include "delvane/sql/dvCriteriaParser.h"
#include "delvane/sql/dvIntelliList.h"
#include "delvane/sql/dvSQLTextBox.h"
#include "platform/com/ComError.h"
#include "platform/com/PropertyBag.h"
#include "platform/com/VbConstants.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTextDocument>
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
    designer->typedStatementGate()->queryShown();
    // The designer's gate passes the change and has the text written; the box takes up Locked.
    connect(designer, &dvDelvane::RefreshSQL, this, [this] {
        if (mDelvane && !mDelvane->LoadingQuery())
            txtSQL->setReadOnly(settings()->Locked);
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
    return typedStatement(box);
}

QString dvSQLPane::typedStatement(const QString &box) const
{
    // Typed text, sign for sign: a line break between the parts of the statement is CR LF; one
    // inside a quoted literal or name stays the "\n" typed or the CR LF pasted, since there it
    // is data.
    if (!box.contains(QLatin1Char('\n')))
        return box;
    return dvCriteriaParser(mDelvane).changeOutsideQuotes(box, sqlPaneFromBox);
}

void dvSQLPane::setText(const QString &text, bool inQuery)
{
    if (mHoldingBox)
        return;
    // A box that reads as the text already is left alone: the user's Undo history stays as it is.
    const QString box = sqlPaneToBox(text);
    const bool shown = SQLStatement() == text || txtSQL->typedText() == box;
    mShownText = text;
    mShownInQuery = inQuery;
    mShownTyped = false;
    if (!shown) {
        mSettingText = true;
        putInBox(box, text);
        mSettingText = false;
    }
    mShownBox = txtSQL->typedText();
    if (inQuery && mDelvane && !parsing())
        mDelvane->typedStatementGate()->queryShown();
}

void dvSQLPane::putInBox(const QString &box, const QString &text)
{
    QTextDocument *document = txtSQL->document();
    // The first text of a fresh box is no step of the user's.
    if (document->isEmpty() && document->availableUndoSteps() == 0 && document->availableRedoSteps() == 0) {
        txtSQL->setPlainText(box);
        return;
    }
    // A command writes the box more than once on its way (read, changed, put back): its earlier
    // step is taken back first, so that the command is one step from the text before it.
    if (mCommandOpen && mCommandStepOnTop && document->availableUndoSteps() == mCommandUndoDepth) {
        document->undo();
        mCommandStepOnTop = false;
        const QString before = txtSQL->typedText();
        if (before == box || typedStatement(before) == text) {
            // Back where the command began: nothing of it stays in the history.
            document->clearUndoRedoStacks(QTextDocument::RedoStack);
            return;
        }
    }
    QTextCursor all(document);
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.insertText(box);
    all.endEditBlock();
    // What the user types next is a step of its own: the document joins typing to the insert
    // before it only while it counts itself modified.
    document->setModified(false);
    mCommandStepOnTop = true;
    mCommandUndoDepth = document->availableUndoSteps();
    if (!mCommandOpen) {
        // The command ends when control returns to the event loop; a user's edit in between (in a
        // question the command asks) changes the depth and keeps the command's steps apart.
        mCommandOpen = true;
        QTimer::singleShot(0, this, [this] {
            mCommandOpen = false;
            mCommandStepOnTop = false;
        });
    }
}

void dvSQLPane::Refresh()
{
    // A host's Refresh passes the designer's gate like every change: a statement the user typed is
    // kept, or the user is asked before its comments go.
    if (mDelvane && mDelvane->SQLPane() == this) {
        mDelvane->typedStatementGate()->refreshAsked();
        return;
    }
    writeQuery();
}

bool dvSQLPane::parsing() const { return mWriter && mWriter->parsing(); }

QString dvSQLPane::writtenStatement() const { return mWriter ? mWriter->BuildSQLStatement() : QString(); }

void dvSQLPane::writeQuery() { setText(writtenStatement(), true); }

void dvSQLPane::showTypedAgain(const QString &typed)
{
    const int caret = txtSQL->textCursor().position();
    setText(typed, false);
    QTextCursor c = txtSQL->textCursor();
    c.setPosition(qBound(0, caret, txtSQL->document()->characterCount() - 1));
    txtSQL->setTextCursor(c);
}

bool dvSQLPane::holdsTypedComments() const
{
    return mDelvane && showsUsersText() && holdsComments(SQLStatement());
}

bool dvSQLPane::holdsComments(const QString &text) const
{
    if (text.isEmpty())
        return false;
    const std::vector<ado::SqlPiece> pieces = designerTextReading(mDelvane).read(text);
    return std::any_of(pieces.begin(), pieces.end(), [](const ado::SqlPiece &p) { return p.part == ado::SqlPart::Comment; });
}

bool dvSQLPane::holdsUnreadText() const
{
    if (!mDelvane || showsQueryText())
        return false;
    return !SQLStatement().trimmed().isEmpty();
}

bool dvSQLPane::showsQueryText() const { return mShownInQuery && txtSQL->typedText() == mShownBox; }

void dvSQLPane::readTypedText()
{
    const QString typed = SQLStatement();
    const int caret = txtSQL->textCursor().position();
    {
        // The box goes on showing the typed statement while it is read: no step of Undo.
        const QScopedValueRollback<bool> hold(mHoldingBox, true);
        ParseSQLStatement(typed);
    }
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
    // A statement the user typed and has not had read is not replaced without asking.
    if (!mDelvane->typedStatementGate()->mayReplaceTypedText(SQL))
        return false;
    const QString before = SQLStatement();
    const bool beforeInQuery = showsQueryText();
    mWriter->setParsing(true);
    try {
        {
            // The query is made anew table by table: the box shows the statement read once it is.
            const QScopedValueRollback<bool> hold(mHoldingBox, true);
            dvCriteriaParser parser(mDelvane);
            parser.ParseSelectStatement(SQL);
        }
        mWriter->setParsing(false);
        writeQuery();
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
    mParametersFilled = text;
    return text;
}

void dvSQLPane::setSQLSyntax(int v)
{
    settings()->SQLSyntax = v;
    mOwnSettings->SQLSyntax = v;
    // A dialect set while the box holds no statement (a window setting up its new query) is the
    // one the box shows: a statement typed afterwards is not changed to it by the next command.
    if (txtSQL->document()->isEmpty() && mDelvane)
        mDelvane->typedStatementGate()->syntaxShown(v);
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
