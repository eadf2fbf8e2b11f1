/*
 * Carries script calls on ADODB-style objects over to ado::Connection, ado::Command and
 * ado::Recordset. A statement runs either as text on a connection or through an AdoCommand, which
 * assembles a new ado::Command from its stored settings and appended parameters for each run and
 * afterwards copies the parameter values back. The resulting rows live in the ado::Recordset
 * inside an AdoRecordset, whose fieldIndex resolves names both for the record set and for its
 * Fields collection. Failures detected here are thrown as ComError with ADO error numbers.
 */
#include "tests/asphost/AdoObjects.h"

#include "platform/com/ComError.h"

#include <algorithm>
#include <cmath>

namespace {
// Accepts either form a page may pass. An AdoConnection lends the connection it already holds,
// while a value that is not an object is read as a connection string and opens a new connection
// for this call. An object of another class raises 3001.
ado::Connection connectionOf(const Variant &connection)
{
    if (connection.isObject()) {
        if (auto *object = qobject_cast<AdoConnection *>(connection.toObject()))
            return object->connection();
        throw ComError(3001, QStringLiteral("ADODB.Recordset"), QStringLiteral("Arguments are of the wrong type"));
    }
    ado::Connection opened;
    opened.open(connection.toString());
    return opened;
}

// An omitted script argument arrives as an empty or null Variant and must not overwrite a default
// with 0, so it yields the fallback. An explicit 0 is kept.
int intOr(const Variant &value, int fallback)
{
    return value.isEmpty() || value.isNull() ? fallback : static_cast<int>(value.toLong());
}
} // namespace

// ---- Connection ----

AdoConnection::AdoConnection(QObject *parent) : QObject(parent), m_properties(new AdoProperties(m_connection, this)) {}

QObject *AdoConnection::properties() const
{
    return m_properties;
}

// The new AdoProperty becomes a child of this collection. A QObject parent cannot be const, hence
// the const_cast in a const method.
QObject *AdoProperties::Item(const Variant &name) const
{
    // Asked now, so that a name the session does not answer fails where the page asks for it.
    m_connection.property(name.toString());
    return new AdoProperty(m_connection, name.toString(), const_cast<AdoProperties *>(this));
}

void AdoConnection::Open(const Variant &connectionString)
{
    m_connection.open(connectionString.toString());
}

void AdoConnection::Close()
{
    m_connection.close();
}

// Only text that begins with SELECT or WITH after trimming, in either case, is opened for rows.
// For example, " with x as ..." gives the head "WITH X" and is opened. Other statements run
// directly on the connection, and the caller gets a record set that was never opened.
QObject *AdoConnection::Execute(const Variant &sql)
{
    auto *result = new AdoRecordset(parent());
    const QString text = sql.toString();
    const QString head = text.trimmed().left(6).toUpper();
    if (head == QLatin1String("SELECT") || head.startsWith(QLatin1String("WITH")))
        result->Open(sql, Variant(static_cast<QObject *>(this)));
    else
        m_connection.execute(text);
    return result;
}

// ---- Parameters and Command ----

void AdoParameters::Append(QObject *parameter)
{
    auto *p = qobject_cast<AdoParameter *>(parameter);
    if (!p)
        throw ComError(3001, QStringLiteral("ADODB.Parameters"), QStringLiteral("Arguments are of the wrong type"));
    // Only the pointer is stored, so a value the page sets on the parameter after appending it
    // still reaches the next run.
    m_items.append(p);
}

// A string is matched against the names without regard to case, and the first match wins. Other
// index types are a position counted from 0. An unknown name and a position out of range both fall
// through to the same 3265 error.
QObject *AdoParameters::Item(const Variant &index) const
{
    if (index.type() == Variant::String) {
        for (AdoParameter *p : m_items) {
            if (p->name().compare(index.toString(), Qt::CaseInsensitive) == 0)
                return p;
        }
    } else {
        const qsizetype i = index.toLong();
        if (i >= 0 && i < m_items.size())
            return m_items.at(i);
    }
    throw ComError(3265, QStringLiteral("ADODB.Parameters"),
                   QStringLiteral("Item cannot be found in the collection corresponding to the requested name or ordinal."));
}

AdoCommand::AdoCommand(QObject *parent) : QObject(parent), m_parameters(new AdoParameters(this)) {}

void AdoCommand::setActiveConnection(QObject *connection)
{
    // An object that is not an AdoConnection leaves null here, and the failure shows only when
    // command() is called, as error 3709.
    m_connection = qobject_cast<AdoConnection *>(connection);
}

// Builds a separate data-layer command on each call, so changes to the text, type, timeout or
// parameters count from the next run. Parameters are added in the order they were appended, which
// takeOutputs relies on.
ado::Command AdoCommand::command() const
{
    if (!m_connection)
        throw ComError(3709, QStringLiteral("ADODB.Command"),
                       QStringLiteral("The connection cannot be used to perform this operation."));
    ado::Command out;
    out.setActiveConnection(m_connection->connection());
    out.setCommandText(m_text);
    out.setCommandType(static_cast<ado::CommandTypeEnum>(m_type));
    out.setCommandTimeout(m_timeout);
    for (const AdoParameter *p : m_parameters->m_items)
        out.appendParameter(p->parameter);
    return out;
}

// Parameters are matched by position, not by name, and the loop stops at the shorter list. Values
// are copied whatever the direction of the parameter.
void AdoCommand::takeOutputs(const ado::Command &ran)
{
    for (qsizetype i = 0; i < m_parameters->m_items.size() && i < ran.parameters().size(); ++i)
        m_parameters->m_items[i]->parameter.setValue(ran.parameters().at(i).value());
}

QObject *AdoCommand::Execute()
{
    ado::Command run = command();
    auto *result = new AdoRecordset(parent());
    result->adopt(run.execute());
    // Must follow execute(), and must read the same command object that ran, since the values come
    // from its parameters.
    takeOutputs(run);
    return result;
}

// The parameter belongs to this command as a QObject child but is not part of its Parameters until
// the page calls Append. An omitted type means adVarChar, an omitted direction means input and an
// omitted size means 0.
QObject *AdoCommand::CreateParameter(const Variant &name, const Variant &type, const Variant &direction,
                                     const Variant &size, const Variant &value)
{
    auto *p = new AdoParameter(this);
    p->setName(name.toString());
    p->setType(intOr(type, ado::adVarChar));
    p->setDirection(intOr(direction, ado::adParamInput));
    p->setSize(intOr(size, 0));
    p->setValue(value);
    return p;
}

// ---- Fields and Recordset ----

AdoFields::AdoFields(AdoRecordset *owner) : QObject(owner), m_owner(owner) {}

QObject *AdoFields::Item(const Variant &index) const
{
    return new AdoField(m_owner->recordset(), m_owner->fieldIndex(index), m_owner);
}

int AdoFields::count() const
{
    return m_owner->recordset().fields().count();
}

AdoRecordset::AdoRecordset(QObject *parent) : QObject(parent), m_fields(new AdoFields(this)) {}

void AdoRecordset::Open(const Variant &source, const Variant &connection, const Variant &cursorType,
                        const Variant &lockType, const Variant &)
{
    Open(source, connection, cursorType, lockType);
}

void AdoRecordset::Open(const Variant &source, const Variant &connection)
{
    Open(source, connection, Variant(), Variant());
}

// The other two overloads end here. Omitted cursor and lock arguments keep the values set earlier
// through the CursorType and LockType properties. When the source is a Command, its own connection
// is used and the connection argument is not read.
void AdoRecordset::Open(const Variant &source, const Variant &connection, const Variant &cursorType,
                        const Variant &lockType)
{
    m_cursorType = intOr(cursorType, m_cursorType);
    m_lockType = intOr(lockType, m_lockType);
    // The rows are held in memory whatever the cursor asked for: a forward-only record set can
    // then go back to its first row, as the provider does by running the statement again.
    const auto cursor = ado::adOpenStatic;
    if (source.isObject()) {
        auto *command = qobject_cast<AdoCommand *>(source.toObject());
        if (!command)
            throw ComError(3001, QStringLiteral("ADODB.Recordset"), QStringLiteral("Arguments are of the wrong type"));
        // A statement without parameters opens with the cursor and lock asked for.
        if (command->commandType() == ado::adCmdText && command->parameterCount() == 0) {
            ado::Command checked = command->command();
            m_recordset.open(checked.commandText(), checked.activeConnection(), cursor,
                             static_cast<ado::LockTypeEnum>(m_lockType));
            return;
        }
        // A command with parameters or of another type than text has to go through execute(),
        // which takes neither cursor nor lock. Its output values are put back once it has run.
        ado::Command run = command->command();
        m_recordset = run.execute();
        command->takeOutputs(run);
        return;
    }
    m_recordset.open(source.toString(), connectionOf(connection), cursor, static_cast<ado::LockTypeEnum>(m_lockType));
}

void AdoRecordset::Close()
{
    m_recordset.close();
}

// Stops at the end of the rows, so a count larger than the rows left ends at EOF without stepping
// past it.
void AdoRecordset::Move(int rows)
{
    for (int i = 0; i < rows && !m_recordset.eof(); ++i)
        m_recordset.moveNext();
}

// The answer follows the cursor type and location the page asked for, not the static cursor Open
// really uses. With the initial settings 0x2000 gives false; after an Open that asks for a static
// cursor it gives true. An option with neither bit gives true.
bool AdoRecordset::Supports(const Variant &option) const
{
    // Bookmarks and approximate positions (paging) need a cursor that knows its rows.
    constexpr qint32 approxPosition = 0x4000, bookmark = 0x2000;
    const qint32 wanted = option.isEmpty() ? 0 : option.toLong();
    if (wanted & (approxPosition | bookmark))
        return m_cursorLocation == 3 || m_cursorType != ado::adOpenForwardOnly;
    return true;
}

// A string is looked up as a name without regard to case, so "0" means a field called 0 and not
// the first one. If two fields share a name, the first is found. A number is passed on as a
// position without being compared with the field count.
int AdoRecordset::fieldIndex(const Variant &index) const
{
    const ado::Fields fields = m_recordset.fields();
    if (index.type() == Variant::String) {
        const QStringList names = fields.names();
        for (int i = 0; i < names.size(); ++i) {
            if (names.at(i).compare(index.toString(), Qt::CaseInsensitive) == 0)
                return i;
        }
        throw ComError(3265, QStringLiteral("ADODB.Recordset"),
                       QStringLiteral("Item cannot be found in the collection corresponding to the requested name or "
                                      "ordinal: ") + index.toString());
    }
    return static_cast<int>(index.toLong());
}

QObject *AdoRecordset::Item(const Variant &index)
{
    return new AdoField(m_recordset, fieldIndex(index), this);
}

void AdoRecordset::Item(const Variant &index, const Variant &value)
{
    m_recordset.setField(fieldIndex(index), value);
}

// Rounds up, so a last page that is only partly filled counts: 21 records at 10 a page give (21 +
// 9) / 10 = 3, and no records give 0. An unknown count or a page size below 1 gives -1.
int AdoRecordset::pageCount() const
{
    const qint64 count = m_recordset.recordCount();
    if (count < 0 || m_pageSize <= 0)
        return -1;
    return static_cast<int>((count + m_pageSize - 1) / m_pageSize);
}

// Positions count from 1, so 1 is subtracted before the division: at 10 a page, record 20 is on
// page 2 and record 21 on page 3. A position below 1 is no record and is returned unchanged.
int AdoRecordset::absolutePage() const
{
    const qint64 position = m_recordset.absolutePosition();
    if (position < 1 || m_pageSize <= 0)
        return static_cast<int>(position);
    return static_cast<int>((position - 1) / m_pageSize + 1);
}

void AdoRecordset::setAbsolutePage(int page)
{
    // Goes to the first record of the page: page 3 at 10 a page is 2 * 10 + 1 = 21. Widening to
    // qint64 before the multiplication keeps large pages from overflowing an int.
    m_recordset.setAbsolutePosition(static_cast<qint64>(page - 1) * m_pageSize + 1);
}
