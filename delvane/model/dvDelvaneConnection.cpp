// What the designer reads from the provider: the literals that quoting and parsing use, the
// column names of every table, the data types with their literal delimiters, and the columns of
// a table added to the diagram.
#include "delvane/model/dvDelvane.h"
#include "delvane/model/modDelvane.h"

#include "platform/ado/GroupingQuestion.h"
#include "platform/ado/Recordset.h"
#include "platform/forms/UiHelpers.h"
#include "platform/forms/frmDataLink.h"

#include <algorithm>

namespace {

QString schemaText(const ado::Recordset &rs, const char *name)
{
    const Variant v = rs.field(QString::fromLatin1(name));
    return v.isNull() || v.isEmpty() ? QString() : v.toString();
}

} // namespace

namespace {

// The provider's answer when the user cancels its own prompt (DB_E_CANCELED).
constexpr long kConnectCancelled = static_cast<long>(0x80040E4E);
// The connection's "Prompt" value that lets the provider ask only for what is missing.
constexpr qint32 kPromptComplete = 2;

} // namespace

void dvDelvane::Connect(const Variant &ConnectionString)
{
    if (ConnectionString.isEmpty()) {
        // The user composes the string; nothing on this path reaches the caller.
        try {
            const QString text = PromptNewConnectionString();
            if (text.isEmpty())
                return;
            Connect(Variant(text));
        } catch (const ComError &) {
            // A failed open leaves the connection closed; its information is then empty.
            try {
                RetrieveConnectionInfo();
            } catch (const ComError &) {
                // Only clears what was read before; the failed open leaves nothing else to tell.
            }
        }
        return;
    }
    const WaitCursor hourglass;
    try {
        m_connection.setConnectionString(ConnectionString.toString());
        // The provider asks only for what the string leaves out.
        m_connection.setProperty(QStringLiteral("Prompt"), Variant(kPromptComplete));
        m_connection.open();
        RetrieveConnectionInfo();
    } catch (const ComError &e) {
        if (e.number() != kConnectCancelled)
            throw;
    }
}

void dvDelvane::setConnection(const ado::Connection &connection)
{
    m_connection = connection;
    try {
        RetrieveConnectionInfo();
    } catch (const ComError &e) {
        if (e.number() != kConnectCancelled)
            throw;
    }
}

QString dvDelvane::SqlMode() const
{
    // How these servers read "..." depends on the session's sql_mode, which a connection or a
    // statement run on it may set: the connection's identity has it as the session has it now.
    if (!m_connection.isOpen() || m_database != ado::DatabaseKind::MariaDB)
        return QString();
    try {
        return ReadingSession().identity().sessionSetting;
    } catch (const ComError &) {
        return QString();
    }
}

ado::GroupingAnswer dvDelvane::statementAnswer(const QString &statement) const
{
    if (m_statementCheck)
        return m_statementCheck(statement);
    if (!m_connection.isOpen() || m_database != ado::DatabaseKind::MariaDB)
        return {};
    try {
        const QString mode = SqlMode();
        if (!ado::sqlModeChecksGrouping(mode))
            return {};
        const ado::Connection &reading = ReadingSession();
        const bool own = &reading == &m_connection;
        const QString database = own ? QString() : reading.property(QStringLiteral("Current Catalog")).toString();
        return ado::askGrouping(m_connection.provider(), own ? nullptr : &reading.provider(), mode, database, statement);
    } catch (const ComError &) {
        return {};
    }
}

bool dvDelvane::readsBareAsName(const QString &word) const
{
    if (!m_connection.isOpen())
        return true;
    try {
        return m_connection.readsBareAsName(word);
    } catch (const ComError &) {
        return false;
    }
}

bool dvDelvane::readsBareAsRowSource(const QString &word) const
{
    if (!m_connection.isOpen())
        return false;
    try {
        return m_connection.readsBareAsRowSource(word);
    } catch (const ComError &) {
        return false;
    }
}

void dvDelvane::RetrieveConnectionInfo()
{
    m_properties->Clear();
    m_columnCache.clear();
    m_database = ado::DatabaseKind::Other;
    if (!m_connection.isOpen())
        return;
    raiseInfo(InfoRetrieveConnectionInfo, Variant::null());
    m_properties->Add(Variant(static_cast<qint16>(0)), Variant(QStringLiteral("_DVDSFLAGS")));
    // From here a step that fails is skipped: what was read so far stays.
    try {
        m_database = m_connection.identity().database;
    } catch (const ComError &) {
        // The kind stays Other: the designer then keeps to its general rules.
    }
    try {
        ado::Recordset rs = m_connection.openSchema(ado::adSchemaDBInfoLiterals);
        for (; !rs.eof(); rs.moveNext()) {
            const QString name = schemaText(rs, "LiteralName");
            try {
                if (name == QLatin1String("TABLE_NAME")) {
                    m_properties->Add(Variant(schemaText(rs, "InvalidChars")), Variant(QStringLiteral("INVALID_TABLE_CHARS")));
                    m_properties->Add(Variant(schemaText(rs, "InvalidStartingChars")),
                                      Variant(QStringLiteral("INVALID_TABLE_STARTING_CHARS")));
                } else if (QStringList{"SCHEMA_SEPARATOR", "LIKE_PERCENT", "LIKE_UNDERSCORE", "QUOTE_SUFFIX", "QUOTE_PREFIX",
                                       "QUOTE"}.contains(name)) {
                    const Variant value = rs.field(QStringLiteral("LiteralValue"));
                    if (!value.isNull())
                        m_properties->Add(Variant(value.toString()), Variant(name));
                }
            } catch (const ComError &) {
                // A literal the provider cannot give is left out; the designer's default stands for it.
            }
        }
    } catch (const ComError &) {
        // A provider without the literals rowset: the designer's default literals stand.
    }
    if (const dvProperty *quote = m_properties->find(QStringLiteral("QUOTE"))) {
        const Variant value = quote->Value();
        for (const char *key : {"QUOTE_PREFIX", "QUOTE_SUFFIX"})
            if (!m_properties->Exists(QString::fromLatin1(key)))
                m_properties->Add(value, Variant(QString::fromLatin1(key)));
    }
    if (m_getTablesOnConnect) {
        try {
            ado::Recordset rs = m_connection.openSchema(ado::adSchemaColumns);
            for (; !rs.eof(); rs.moveNext())
                m_columnCache.add(schemaText(rs, "TABLE_NAME"), schemaText(rs, "COLUMN_NAME"));
        } catch (const ComError &) {
            // A provider without the columns rowset leaves the cache empty.
        }
    }
    if (ado::namesOdbcTextFiles(m_connection.connectionString())) {
        dvProperty *flags = m_properties->find(QStringLiteral("_DVDSFLAGS"));
        flags->setValue(Variant(static_cast<qint16>(flags->Value().toLong() | 1)));
        if (dvProperty *p = m_properties->find(QStringLiteral("QUOTE_PREFIX")))
            p->setValue(Variant(QStringLiteral("[")));
        if (dvProperty *p = m_properties->find(QStringLiteral("QUOTE_SUFFIX")))
            p->setValue(Variant(QStringLiteral("]")));
    }
    raiseInfo(InfoDone, Variant::null());
    try {
        RetrieveDataTypes();
    } catch (const ComError &) {
        // A provider without the types rowset leaves the list of data types empty.
    }
}

void dvDelvane::RetrieveDataTypes()
{
    if (!m_connection.isOpen())
        return;
    m_dataTypes->Clear();
    ado::Recordset rs = m_connection.openSchema(ado::adSchemaProviderTypes);
    for (; !rs.eof(); rs.moveNext()) {
        QString prefix = schemaText(rs, "LITERAL_PREFIX");
        QString suffix = schemaText(rs, "LITERAL_SUFFIX");
        if (prefix.left(8).toUpper() == QLatin1String("TO_DATE(")) {
            prefix = QStringLiteral("TO_DATE('");
            suffix = QStringLiteral("','") + m_grid->DateFormat() + QStringLiteral("')");
        }
        dvDataType *t = m_dataTypes->Add(Variant(schemaText(rs, "TYPE_NAME")), Variant(schemaText(rs, "DATA_TYPE")),
                                         Variant(prefix), Variant(suffix));
        const Variant isLong = rs.field(QStringLiteral("IS_LONG"));
        t->IsLong = !isLong.isNull() && !isLong.isEmpty() && isLong.toBool();
    }
}

void dvDelvane::readTableColumns(dvEntity *entity, const QString &tableName)
{
    // The name may carry its owner: "dbo.Orders"; a quoted part is one name ("dot.ted").
    QStringList parts = TableNameParts(this, tableName);
    const QString owner = parts.size() > 1 ? parts.takeFirst() : QString();
    const QString table = parts.join(m_properties->valueOf(QStringLiteral("SCHEMA_SEPARATOR")).toString());
    struct Column
    {
        QString name;
        int type = 0;
        bool isLong = false;
        qint64 position = 0;
    };
    std::vector<Column> columns;
    ado::Recordset rs = m_connection.openSchema(
        ado::adSchemaColumns, {Variant(), owner.isEmpty() ? Variant() : Variant(owner), Variant(table)});
    for (; !rs.eof(); rs.moveNext()) {
        Column c;
        c.name = schemaText(rs, "COLUMN_NAME");
        const Variant type = rs.field(QStringLiteral("DATA_TYPE"));
        c.type = type.isNull() || type.isEmpty() ? 0 : type.toLong();
        const Variant position = rs.field(QStringLiteral("ORDINAL_POSITION"));
        c.position = position.isNull() || position.isEmpty() ? 0 : position.toLongLong();
        const Variant length = rs.field(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"));
        // A text or binary column without a size limit is a long one.
        c.isLong = (c.type == 129 || c.type == 130 || c.type == 200 || c.type == 201 || c.type == 202 || c.type == 203
                    || c.type == 128 || c.type == 204 || c.type == 205)
                   && (c.type == 201 || c.type == 203 || c.type == 205 || length.isNull() || length.isEmpty()
                       || length.toDouble() <= 0 || length.toDouble() >= 1073741823.0);
        columns.push_back(c);
    }
    if (m_retrieveFieldOrder == FieldOrderOrdinal)
        std::stable_sort(columns.begin(), columns.end(), [](const Column &a, const Column &b) { return a.position < b.position; });
    QStringList keys;
    try {
        ado::Recordset pk = m_connection.openSchema(
            ado::adSchemaPrimaryKeys, {Variant(), owner.isEmpty() ? Variant() : Variant(owner), Variant(table)});
        for (; !pk.eof(); pk.moveNext())
            keys << schemaText(pk, "COLUMN_NAME");
    } catch (const ComError &) {
        // A provider without the primary-keys rowset marks no key columns.
    }
    for (const Column &c : columns) {
        if (const dvEntityItem *held = entity->Items()->Item(Variant(c.name))) {
            if (held->Key() != c.name)
                entity->addUnheldColumn(c.name);
            continue;
        }
        dvEntityItem *row = entity->Items()->Add(Variant(c.name), Variant(c.name));
        row->Properties()->Add(Variant(c.type), Variant(QStringLiteral("data_type")));
        row->Properties()->Add(Variant(c.isLong), Variant(QStringLiteral("is_long")));
        if (keys.contains(c.name, Qt::CaseInsensitive))
            row->setBold(true);
    }
}
