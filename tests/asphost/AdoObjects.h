// The ADODB objects the generated ASP pages create (Connection, Recordset, Command, Parameter
// and the Fields of a record set), as script objects over the data layer. Only the members the
// pages use; paging is done over a static cursor held in memory.
#pragma once

#include "platform/ado/Command.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Variant.h"

#include <QObject>

// Declared ahead because AdoConnection keeps a pointer to it. Turning that pointer into a QObject
// needs the complete class, which is why properties() is defined in the .cpp.
class AdoProperties;

// Wraps one ado::Connection for the script. Record sets and commands take that connection through
// connection(), so what they run goes through the object the page opened.
class AdoConnection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int ConnectionTimeout READ connectionTimeout WRITE setConnectionTimeout)
    Q_PROPERTY(int CommandTimeout READ commandTimeout WRITE setCommandTimeout)
    Q_PROPERTY(int CursorLocation MEMBER m_cursorLocation)
    Q_PROPERTY(int State READ state)
    Q_PROPERTY(QObject *Properties READ properties)

public:
    explicit AdoConnection(QObject *parent = nullptr);
    Q_INVOKABLE void Open(const Variant &connectionString);
    Q_INVOKABLE void Close();
    Q_INVOKABLE QObject *Execute(const Variant &sql);
    Q_INVOKABLE void BeginTrans() { m_connection.beginTrans(); }
    Q_INVOKABLE void CommitTrans() { m_connection.commitTrans(); }
    Q_INVOKABLE void RollbackTrans() { m_connection.rollbackTrans(); }

    int connectionTimeout() const { return m_connection.connectionTimeout(); }
    void setConnectionTimeout(int seconds) { m_connection.setConnectionTimeout(seconds); }
    int commandTimeout() const { return m_connection.commandTimeout(); }
    void setCommandTimeout(int seconds) { m_connection.setCommandTimeout(seconds); }
    int state() const { return m_connection.state(); }
    ado::Connection &connection() { return m_connection; }
    QObject *properties() const;

private:
    // Must stay declared before m_properties: members are initialised in this order, and the
    // constructor passes this connection on to the AdoProperties it creates.
    ado::Connection m_connection;
    // Created once in the constructor as a QObject child, so it is deleted along with the
    // connection object.
    AdoProperties *m_properties;
    int m_cursorLocation = 2;
};

// One dynamic property of a connection ("DBMS Name" and the like), read from the open session
// each time its value is asked for.
class AdoProperty : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Value")
    Q_PROPERTY(QString Name READ name)
    Q_PROPERTY(Variant Value READ value)

public:
    // The name is stored without a check here; AdoProperties::Item has already asked the session
    // for it before it creates the object.
    AdoProperty(ado::Connection connection, QString name, QObject *parent)
        : QObject(parent), m_connection(std::move(connection)), m_name(std::move(name))
    {
    }
    QString name() const { return m_name; }
    Variant value() const { return m_connection.property(m_name); }

private:
    ado::Connection m_connection;
    QString m_name;
};

// The connection's dynamic properties by name; a name the provider does not know raises 3265
// when it is asked for.
class AdoProperties : public QObject
{
    Q_OBJECT

public:
    AdoProperties(ado::Connection connection, QObject *parent) : QObject(parent), m_connection(std::move(connection)) {}
    // Gives a new AdoProperty on each call. The value itself is not stored in it.
    Q_INVOKABLE QObject *Item(const Variant &name) const;

private:
    ado::Connection m_connection;
};

// Script view of one ado::Parameter. The accessors keep no state of their own: they read and write
// that parameter directly, so the data layer's defaults apply until the page sets something.
class AdoParameter : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Value")
    Q_PROPERTY(QString Name READ name WRITE setName)
    Q_PROPERTY(int Type READ type WRITE setType)
    Q_PROPERTY(int Direction READ direction WRITE setDirection)
    Q_PROPERTY(qint64 Size READ size WRITE setSize)
    Q_PROPERTY(int Precision READ precision WRITE setPrecision)
    Q_PROPERTY(int NumericScale READ numericScale WRITE setNumericScale)
    Q_PROPERTY(Variant Value READ value WRITE setValue)

public:
    using QObject::QObject;
    // Public because AdoCommand copies it into the command it builds and writes the value back
    // into it after the run.
    ado::Parameter parameter;

    QString name() const { return parameter.name(); }
    void setName(const QString &v) { parameter.setName(v); }
    int type() const { return parameter.type(); }
    // The script hands over a plain number, which is cast to the enum without a check against the
    // known types.
    void setType(int v) { parameter.setType(static_cast<ado::DataTypeEnum>(v)); }
    int direction() const { return parameter.direction(); }
    void setDirection(int v) { parameter.setDirection(static_cast<ado::ParameterDirectionEnum>(v)); }
    qint64 size() const { return parameter.size(); }
    void setSize(qint64 v) { parameter.setSize(v); }
    int precision() const { return parameter.precision(); }
    void setPrecision(int v) { parameter.setPrecision(v); }
    int numericScale() const { return parameter.numericScale(); }
    void setNumericScale(int v) { parameter.setNumericScale(v); }
    Variant value() const { return parameter.value(); }
    void setValue(const Variant &v) { parameter.setValue(v); }
};

// The ordered parameter list of one command. The order is significant: it becomes the order in the
// data-layer command, and values come back by position.
class AdoParameters : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count READ count)

public:
    using QObject::QObject;
    // Raises 3001 for an object that is not an AdoParameter. Appending the same parameter twice
    // adds it twice.
    Q_INVOKABLE void Append(QObject *parameter);
    Q_INVOKABLE QObject *Item(const Variant &index) const;
    int count() const { return static_cast<int>(m_items.size()); }
    // Holds pointers without owning them; a parameter made by CreateParameter is owned by its
    // command. AdoCommand goes through this list directly to build a run and to store the results.
    QList<AdoParameter *> m_items;
};

// Collects the settings of a command and turns them into an ado::Command only when it is run, by
// its own Execute or by AdoRecordset::Open. The properties can therefore be set in any order, as
// long as the connection is there before the run.
class AdoCommand : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *ActiveConnection READ activeConnection WRITE setActiveConnection)
    Q_PROPERTY(QString CommandText MEMBER m_text)
    Q_PROPERTY(int CommandType MEMBER m_type)
    Q_PROPERTY(int CommandTimeout MEMBER m_timeout)
    Q_PROPERTY(QObject *Parameters READ parameters)

public:
    explicit AdoCommand(QObject *parent = nullptr);
    Q_INVOKABLE QObject *Execute();
    // Only creates the parameter; the page still has to append it to Parameters.
    Q_INVOKABLE QObject *CreateParameter(const Variant &name, const Variant &type, const Variant &direction,
                                         const Variant &size, const Variant &value);

    QObject *activeConnection() const { return m_connection; }
    void setActiveConnection(QObject *connection);
    QObject *parameters() const { return m_parameters; }
    // The data-layer command with this command's text, type and parameters.
    ado::Command command() const;
    // The same object as activeConnection(), but with its real type for callers in C++.
    AdoConnection *connectionObject() const { return m_connection; }
    int commandType() const { return m_type; }
    const QString &commandText() const { return m_text; }
    // AdoRecordset::Open uses this to decide whether a text command can be opened as a plain
    // statement (0) or has to be executed.
    qsizetype parameterCount() const { return m_parameters->m_items.size(); }
    // Puts the values of output parameters back after a run.
    void takeOutputs(const ado::Command &ran);

private:
    // Null until a connection is assigned, and null again after assigning an object of another
    // class. It is not owned by the command.
    AdoConnection *m_connection = nullptr;
    AdoParameters *m_parameters;
    QString m_text;
    // Starts as plain text, so a page that sets only CommandText and a connection has its text run
    // as a statement.
    int m_type = ado::adCmdText;
    int m_timeout = 30;
};

// Declared ahead for AdoFields, which keeps a pointer to its record set. The methods of AdoFields
// that use it are defined in the .cpp, where the class is complete.
class AdoRecordset;

// One column of a record set, reached by its position. Value is read from and written to the data
// layer at each access, and the class info names it as the default property.
class AdoField : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Value")
    Q_PROPERTY(Variant Value READ value WRITE setValue)
    Q_PROPERTY(QString Name READ name)
    Q_PROPERTY(int Type READ type)
    Q_PROPERTY(qint64 DefinedSize READ definedSize)

public:
    // The index must already be resolved: both Item methods that create fields turn a name into a
    // position with fieldIndex first.
    AdoField(ado::Recordset recordset, int index, QObject *parent)
        : QObject(parent), m_recordset(std::move(recordset)), m_index(index)
    {
    }
    Variant value() const { return m_recordset.field(m_index); }
    void setValue(const Variant &v) { m_recordset.setField(m_index, v); }
    QString name() const { return m_recordset.fields().item(m_index).name(); }
    int type() const { return m_recordset.fields().item(m_index).type(); }
    qint64 definedSize() const { return m_recordset.fields().item(m_index).definedSize(); }

private:
    ado::Recordset m_recordset;
    int m_index;
};

// The Fields collection of a record set. It holds no rows or columns itself but asks its owner on
// each call, so it stays valid when Open or adopt replaces the data-layer record set.
class AdoFields : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int Count READ count)

public:
    explicit AdoFields(AdoRecordset *owner);
    // Resolves names as the record set does, with the same 3265 error. The field returned is a
    // child of the record set, not of this collection.
    Q_INVOKABLE QObject *Item(const Variant &index) const;
    int count() const;

private:
    // Also the QObject parent of this collection, so the pointer does not outlive the record set.
    AdoRecordset *m_owner;
};

// The record set's end-of-file property is named as the pages spell it, which the C library
// also uses as a macro name.
#pragma push_macro("EOF")
#undef EOF
// Combines a data-layer record set with the paging and cursor settings a page expects. Moving and
// editing go straight to m_recordset, while page numbers are worked out here from the record
// count, the current position and m_pageSize. The cursor and lock settings may come from the
// properties or from the arguments of Open, and an argument that is given replaces the property.
class AdoRecordset : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Fields")
    Q_PROPERTY(bool EOF READ eof)
    Q_PROPERTY(bool BOF READ bof)
    Q_PROPERTY(qint64 RecordCount READ recordCount)
    Q_PROPERTY(int PageSize MEMBER m_pageSize)
    Q_PROPERTY(int CacheSize MEMBER m_cacheSize)
    Q_PROPERTY(int PageCount READ pageCount)
    Q_PROPERTY(int AbsolutePage READ absolutePage WRITE setAbsolutePage)
    Q_PROPERTY(int CursorLocation MEMBER m_cursorLocation)
    Q_PROPERTY(int CursorType MEMBER m_cursorType)
    Q_PROPERTY(int LockType MEMBER m_lockType)
    Q_PROPERTY(int State READ state)
    Q_PROPERTY(QObject *Fields READ fields)

public:
    explicit AdoRecordset(QObject *parent = nullptr);
    // source: a statement or a Command; connection: a Connection or a connection string.
    Q_INVOKABLE void Open(const Variant &source, const Variant &connection, const Variant &cursorType,
                          const Variant &lockType);
    // The options argument is accepted so that a call with five arguments finds a match, but its
    // value is not used.
    Q_INVOKABLE void Open(const Variant &source, const Variant &connection, const Variant &cursorType,
                          const Variant &lockType, const Variant &options);
    // Keeps the CursorType and LockType the page set beforehand, or their initial values.
    Q_INVOKABLE void Open(const Variant &source, const Variant &connection);
    Q_INVOKABLE void Close();
    Q_INVOKABLE void MoveNext() { m_recordset.moveNext(); }
    Q_INVOKABLE void MoveFirst() { m_recordset.moveFirst(); }
    Q_INVOKABLE void MovePrevious() { m_recordset.movePrevious(); }
    Q_INVOKABLE void MoveLast() { m_recordset.moveLast(); }
    Q_INVOKABLE void Move(int rows);
    Q_INVOKABLE void AddNew() { m_recordset.addNew(); }
    Q_INVOKABLE void Update() { m_recordset.update(); }
    Q_INVOKABLE void CancelUpdate() { m_recordset.cancelUpdate(); }
    Q_INVOKABLE void Delete() { m_recordset.deleteRecord(); }
    Q_INVOKABLE bool Supports(const Variant &option) const;
    // rst("Name") reads the field's value; rst("Name") = value sets it.
    Q_INVOKABLE QObject *Item(const Variant &index);
    // Chosen when the call carries a value. It writes to the record set directly without creating
    // an AdoField.
    Q_INVOKABLE void Item(const Variant &index, const Variant &value);

    bool eof() const { return m_recordset.eof(); }
    bool bof() const { return m_recordset.bof(); }
    qint64 recordCount() const { return m_recordset.recordCount(); }
    int pageCount() const;
    int absolutePage() const;
    // Pages count from 1, and the first record of the page becomes the current one.
    void setAbsolutePage(int page);
    int state() const { return m_recordset.state(); }
    QObject *fields() { return m_fields; }
    const ado::Recordset &recordset() const { return m_recordset; }
    // Takes over rows that a command has already produced, in place of calling Open. The cursor
    // and lock settings stay as they were.
    void adopt(ado::Recordset recordset) { m_recordset = std::move(recordset); }
    int fieldIndex(const Variant &index) const;

private:
    ado::Recordset m_recordset;
    AdoFields *m_fields;
    // All page calculations divide or multiply by this. With 0 or less, PageCount is -1 and
    // AbsolutePage returns the record position itself.
    int m_pageSize = 10;
    int m_cacheSize = 1;
    int m_cursorLocation = 2;
    // The cursor the page asked for. Open does not pass it to the data layer, but Supports bases
    // its answer on it, so it must keep the requested value.
    int m_cursorType = ado::adOpenForwardOnly;
    // Unlike the cursor type, this does reach the data layer when a statement is opened, so a page
    // that wants to edit rows must ask for another lock first.
    int m_lockType = ado::adLockReadOnly;
};
#pragma pop_macro("EOF")
