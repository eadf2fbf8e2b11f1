// Predictive text of the SQL pane: after a clause keyword, a join word, "=" or "," the
// connection's table names; after a table name and "." its columns from the designer's column
// cache; after a comparison, LIKE or IN the distinct values of the column of a table the
// connection has, read from the database. Every trigger is silent: nothing that fails here
// reaches the user. What the user types stays as typed: only a row the user picked in the list
// is inserted. Inside a quoted literal, a quoted name or a comment no list opens: what is typed
// there is data, not a name.
#include "delvane/sql/dvSQLPane.h"

#include "delvane/model/dvDelvane.h"
#include "delvane/model/modDelvane.h"
#include "delvane/sql/DesignerTextReading.h"
#include "delvane/sql/dvIntelliList.h"
#include "platform/ado/Recordset.h"
#include "platform/ado/SqlNameSigns.h"

#include <QHash>
#include <QPlainTextEdit>

namespace {

// The most distinct values one list reads: a column of many values fills the list with its
// first ones at once instead of holding the window while all of them are read.
const int kPredictiveMaxValues = 1000;

bool predictiveIsPlainColumnName(const QString &column) { return ado::isBareName(column, u"$#@"); }

} // namespace

void dvSQLPane::addPhraseSeparators()
{
    mList = new dvIntelliList(this);
    for (const char *separator : {"=", ">", "<", "(", ")", "&", "-", "+", "{", "}"})
        mList->PhraseSeperators() << QString::fromLatin1(separator);
    // Accepted names with a blank go in brackets.
    connect(mList, &dvIntelliList::BeforeTextSet, this, [](QString &text, Variant &) {
        if (text.contains(QLatin1Char(' ')))
            text = QLatin1Char('[') + text + QLatin1Char(']');
    });
}

void dvSQLPane::bindCompletionList(bool bind) { mList->SetControl(bind ? txtSQL : nullptr); }

void dvSQLPane::reloadTableNames()
{
    mTableNames.clear();
    try {
        if (!mDelvane || !mDelvane->Connection().isOpen())
            return;
        ado::Recordset rs = mDelvane->Connection().openSchema(ado::adSchemaTables);
        if (!rs.isOpen())
            return;
        QList<std::pair<QString, QString>> tables; // owner and name
        QHash<QString, int> owners;                // of each name
        for (; !rs.eof(); rs.moveNext()) {
            if (rs.field(QStringLiteral("TABLE_TYPE")).toString() != QLatin1String("TABLE"))
                continue;
            const Variant owner = rs.field(QStringLiteral("TABLE_SCHEMA"));
            const QString name = rs.field(QStringLiteral("TABLE_NAME")).toString();
            tables.append({owner.isNull() ? QString() : owner.toString(), name});
            ++owners[name];
        }
        rs.close();
        // Tables of two owners that share a name are told apart by their owner.
        for (const auto &[owner, name] : std::as_const(tables))
            mTableNames << (owners.value(name) > 1 && !owner.isEmpty() ? QualifiedTableName(mDelvane, owner, name) : name);
    } catch (const std::exception &) {
        // No connection or no tables schema: no table names to offer.
    }
}

void dvSQLPane::reloadTextReading()
{
    // The designer's reading, with the session's settings as they are now (a statement run on the
    // connection may have changed them).
    mCodePlaces.setReader(designerTextReading(mDelvane));
}

bool dvSQLPane::caretStandsInCode() const
{
    return mCodePlaces.standsInCode(SelStart(), [this](int from, int to) { return txtSQL->placedText(from, to); });
}

void dvSQLPane::showTableNames()
{
    mList->Clear();
    for (const QString &name : std::as_const(mTableNames))
        mList->AddItem(name);
    mList->ShowPopup(true);
}

void dvSQLPane::showColumnNames(const QString &table)
{
    mList->Clear();
    const QString known = tableAsRead(table);
    if (known.isEmpty())
        return; // an alias, or a table the cache does not hold
    const QStringList columns = mDelvane->TableColumnsCache().columns(known);
    if (!columns.isEmpty())
        mList->AddItem(QStringLiteral("*"));
    for (const QString &column : columns)
        mList->AddItem(column);
    mList->ShowPopup(true);
}

void dvSQLPane::showDistinctValues(const QString &table, const QString &column)
{
    mList->Clear();
    // Only a column name and a table name reach the database: whatever else was typed before
    // the sign is no column, so it is never run as SQL.
    if (!mDelvane || table.isEmpty() || !predictiveIsPlainColumnName(column))
        return;
    // Only a table the connection has is asked for: the word before a column may be a keyword
    // (WHERE) or an alias, and a statement bound to fail is not sent to the server.
    const QString known = knownTableName(table);
    if (known.isEmpty())
        return;
    try {
        // A quote character inside the table name is doubled, so the name stays one name.
        const QString quotedTable = QuoteName(known, mDelvane->QuotePrefix(), mDelvane->QuoteSuffix());
        ado::Recordset rs;
        rs.open(QStringLiteral("SELECT DISTINCT ") + column + QStringLiteral(" FROM ") + quotedTable,
                mDelvane->Connection(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (rs.isOpen()) {
            // A forward-only cursor: the rows past the limit are never fetched.
            for (int read = 0; !rs.eof() && read < kPredictiveMaxValues; rs.moveNext(), ++read) {
                const Variant value = rs.field(0);
                if (!value.isNull())
                    mList->AddItem(value.toString());
            }
            rs.close();
        }
    } catch (const std::exception &) {
        mList->Clear();
        return; // an unknown table, an alias or a typing error: no list
    }
    mList->ShowPopup();
}

QString dvSQLPane::tableAsRead(const QString &typed) const
{
    if (!mDelvane)
        return {};
    const TableColumnCache &cache = mDelvane->TableColumnsCache();
    const QString prefix = mDelvane->QuotePrefix(), suffix = mDelvane->QuoteSuffix();
    if (!prefix.isEmpty() && !suffix.isEmpty() && typed.size() > prefix.size() + suffix.size() && typed.startsWith(prefix)
        && typed.endsWith(suffix)) {
        // A quoted name is the table of that exact name, its doubled closing quotes read as one.
        const QString name = typed.mid(prefix.size(), typed.size() - prefix.size() - suffix.size()).replace(suffix + suffix, suffix);
        const QString known = cache.nameOf(name);
        return mDelvane->Database() != ado::DatabaseKind::PostgreSQL || known == name ? known : QString();
    }
    return cache.nameOf(BareNameAsRead(mDelvane, typed));
}

QString dvSQLPane::knownTableName(const QString &typed) const
{
    const bool quoted = mDelvane && !mDelvane->QuotePrefix().isEmpty() && typed.startsWith(mDelvane->QuotePrefix());
    const QString table = quoted ? typed : BareNameAsRead(mDelvane, typed);
    for (const QString &name : mTableNames)
        if (name == table)
            return name;
    for (const QString &name : mTableNames)
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return name;
    return mDelvane ? mDelvane->TableColumnsCache().nameOf(table) : QString();
}

QString dvSQLPane::tableNameAt(int index) const
{
    QString word = mList->GetWordFromCursor(index).trimmed();
    if (!word.endsWith(QLatin1Char(']')))
        return word;
    // A bracketed name split at its blanks: gather the words back to the one that opens it.
    const int limit = SelStart();
    int step = std::abs(index);
    while (!word.startsWith(QLatin1Char('['))) {
        if (++step > limit)
            return QString(); // the start of the text came first
        word = mList->GetWordFromCursor(-step).trimmed() + QLatin1Char(' ') + word;
    }
    return word.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
}

void dvSQLPane::predictiveKeyDown(int keyCode)
{
    if (mList->PoppedUp()) {
        const int caret = SelStart();
        if ((keyCode == 8 && caret > 0 && txtSQL->placedText(caret - 1, caret) == QLatin1String(" ")) || keyCode == 36
            || keyCode == 35)
            mList->HidePopup();
    }
    // A blank, "=", "," or "." ends the word: a row the user picked in the list goes in before the
    // key's character; the letters the list merely matched stay as they were typed.
    if ((keyCode == 32 || keyCode == 187 || keyCode == 188 || keyCode == 190) && mList->PoppedUp()) {
        if (mList->RowChosen())
            mList->SetAutoText();
        else
            mList->HidePopup();
    }
}

void dvSQLPane::predictiveKeyUp(int keyCode, int shift)
{
    // A list open when the caret went into a quoted part or a comment closes; none opens there.
    if (!caretStandsInCode()) {
        if (mList->PoppedUp())
            mList->HidePopup();
        return;
    }
    static const QStringList tableWords{QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("JOIN"),
                                        QStringLiteral("WHERE"),  QStringLiteral("HAVING"), QStringLiteral("BY"),
                                        QStringLiteral("ON"),     QStringLiteral("OR"),   QStringLiteral("AND")};
    if (keyCode == 32) {
        QString word = mList->GetWordFromCursor(0).trimmed().toUpper();
        QString table, column;
        const int caret = SelStart();
        if (word.isEmpty() && caret >= 2) {
            const QString sign = txtSQL->placedText(caret - 2, caret);
            if (sign == QLatin1String("= ") || sign == QLatin1String("> ") || sign == QLatin1String("< ")) {
                word = QStringLiteral("=");
                table = tableNameAt(-3);
                column = mList->GetWordFromCursor(-2);
            }
        }
        if (tableWords.contains(word)) {
            showTableNames();
        } else if (word == QLatin1String("=") || word == QLatin1String("LIKE") || word == QLatin1String("IN")) {
            if (word != QLatin1String("=")) {
                table = tableNameAt(-2);
                column = mList->GetWordFromCursor(-1);
            }
            showDistinctValues(table, column);
        }
    } else if (keyCode == 187 || keyCode == 188) {
        showTableNames();
    } else if (keyCode == 190 && shift != 0) {
        showDistinctValues(tableNameAt(-2), mList->GetWordFromCursor(-1));
    } else if (keyCode == 190) {
        showColumnNames(tableNameAt(0));
    }
}
