// dvDelvane: the designer control of one query (qfDelvane.dvDelvane). It owns the connection, the
// vocabulary lists, the provider's data types and literals, the query's tables, grid and SQL
// settings, the design options and the language texts, binds the three panes, reads and writes
// the saved-query text and reports progress through its Info event. On a window it is only a
// 32 by 32 pixel icon.
#pragma once

#include "delvane/model/QueryGrid.h"
#include "delvane/model/QuerySql.h"
#include "delvane/model/TableColumnCache.h"
#include "delvane/model/dvDBFunctions.h"
#include "delvane/model/dvDBKeywords.h"
#include "delvane/model/dvDBOperators.h"
#include "delvane/model/dvDataTypes.h"
#include "delvane/model/dvEntities.h"
#include "delvane/model/dvEnums.h"
#include "delvane/model/dvProperties.h"
#include "delvane/model/dvStringCollection.h"
#include "platform/ado/Connection.h"
#include "platform/ado/GroupingQuestion.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class PropertyBag;
class QueryTextLines;
class TypedStatementGate;
class dvDiagramPane;
class dvGridPane;
class dvRelationship;
class dvSQLPane;

class dvDelvane : public QWidget
{
    Q_OBJECT
    Q_MOC_INCLUDE("delvane/diagram/dvDiagramPane.h")
    Q_MOC_INCLUDE("delvane/grid/dvGridPane.h")
    Q_MOC_INCLUDE("delvane/sql/dvSQLPane.h")
    Q_MOC_INCLUDE("delvane/model/dvRelationship.h")
    Q_PROPERTY(bool AllowJoinProperties READ AllowJoinProperties WRITE setAllowJoinProperties)
    Q_PROPERTY(bool ConnectOnLoad READ ConnectOnLoad WRITE setConnectOnLoad)
    Q_PROPERTY(bool GetTablesOnConnect READ GetTablesOnConnect WRITE setGetTablesOnConnect)
    Q_PROPERTY(bool SaveLoadEntityItems READ SaveLoadEntityItems WRITE setSaveLoadEntityItems)
    Q_PROPERTY(int RetrieveFieldOrder READ RetrieveFieldOrder WRITE setRetrieveFieldOrder)
    Q_PROPERTY(bool DistinctRecords READ DistinctRecords WRITE setDistinctRecords)
    Q_PROPERTY(QString SelectTopRecords READ SelectTopRecords WRITE setSelectTopRecords)
    Q_PROPERTY(dvDBFunctions *DBFunctions READ DBFunctions)
    Q_PROPERTY(dvDBKeywords *DBKeywords READ DBKeywords)
    Q_PROPERTY(dvDBOperators *DBOperators READ DBOperators)
    Q_PROPERTY(dvDataTypes *DataTypes READ DataTypes)
    Q_PROPERTY(dvProperties *Properties READ Properties)
    Q_PROPERTY(dvStringCollection *QuotedIdentifiers READ QuotedIdentifiers)
    Q_PROPERTY(dvDiagramPane *DiagramPane READ DiagramPane WRITE setDiagramPane)
    Q_PROPERTY(dvGridPane *GridPane READ GridPane WRITE setGridPane)
    Q_PROPERTY(dvSQLPane *SQLPane READ SQLPane WRITE setSQLPane)
public:
    explicit dvDelvane(QWidget *parent = nullptr);
    ~dvDelvane() override;

    // The library's version, as the saved-query text writes it.
    static constexpr int VersionMajor = 1, VersionMinor = 0, VersionRevision = 0;

    dvDBFunctions *DBFunctions() const { return m_functions; }
    dvDBKeywords *DBKeywords() const { return m_keywords; }
    dvDBOperators *DBOperators() const { return m_operators; }
    dvDataTypes *DataTypes() const { return m_dataTypes; }
    dvProperties *Properties() const { return m_properties; }
    const dvProperties *PropertiesList() const { return m_properties; }
    dvStringCollection *QuotedIdentifiers() const { return m_quoted; }
    const dvStringCollection &QuotedIdentifiersList() const { return *m_quoted; }
    // Replaces the data types (each connect reads a new list).
    void setDataTypes(dvDataTypes *types);

    // The query's tables, grid and SQL pane settings.
    dvEntities *Entities() const { return m_entities; }
    QueryGrid *Grid() const { return m_grid; }
    QuerySql *Sql() const { return m_sql; }
    // The bound panes, nullptr when none. Binding tells the pane of its designer and the former
    // pane of its release; unbinding (nullptr) while no pane of that kind is bound raises 91.
    // The grid pane formats criteria only while an SQL pane is bound.
    dvDiagramPane *DiagramPane() const;
    void setDiagramPane(dvDiagramPane *pane);
    dvGridPane *GridPane() const;
    void setGridPane(dvGridPane *pane);
    dvSQLPane *SQLPane() const;
    void setSQLPane(dvSQLPane *pane);
    // Where every change of the query meets a statement typed into the SQL pane and not read
    // since: each road that changes the query passes it first (TypedStatementGate::readFirst).
    TypedStatementGate *typedStatementGate() const { return m_gate.get(); }

    bool DistinctRecords() const { return m_distinct; }
    void setDistinctRecords(bool v);
    QString SelectTopRecords() const { return m_top; }
    // Empty, a number, or a percentage of at most 100 ("50 %" becomes "50%"); else 40005.
    void setSelectTopRecords(const QString &v);
    bool AllowJoinProperties() const { return m_allowJoinProperties; }
    void setAllowJoinProperties(bool v);
    bool ConnectOnLoad() const { return m_connectOnLoad; }
    void setConnectOnLoad(bool v);
    bool GetTablesOnConnect() const { return m_getTablesOnConnect; }
    void setGetTablesOnConnect(bool v);
    bool SaveLoadEntityItems() const { return m_saveLoadEntityItems; }
    void setSaveLoadEntityItems(bool v);
    int RetrieveFieldOrder() const { return m_retrieveFieldOrder; }
    void setRetrieveFieldOrder(int v);
    // True while LoadQuery rebuilds the model: the SQL text is written once, when it is done.
    bool LoadingQuery() const { return m_loadingQuery; }
    // The most tables and joins a saved query may hold; a text with more fails to load (40003)
    // at the first one beyond, before anything is made for it. Loading takes time in proportion
    // to the text up to these.
    static constexpr int MaxLoadedTables = 65536;
    static constexpr int MaxLoadedRelationships = 65536;

    // The connection; LoadQuery connects through Connect when ConnectOnLoad is set.
    ado::Connection &Connection() { return m_connection; }
    const ado::Connection &Connection() const { return m_connection; }
    // Holds the host's connection (shared, not copied) and reads the provider information from it.
    void setConnection(const ado::Connection &connection);
    // The session whose settings (its sql_mode, its quoting) decide how the designer reads SQL
    // text: the host's session that runs the statements (shared, not copied), where the host set
    // one and it is open; the designer's own connection otherwise.
    void setReadingSession(const ado::Connection &session) { m_readingSession = session; }
    const ado::Connection &ReadingSession() const { return m_readingSession.isOpen() ? m_readingSession : m_connection; }
    // Opens the connection and reads the provider's literals into Properties, the column names of
    // every table into the column cache (when GetTablesOnConnect) and its data types. Without a
    // string the user composes one in the connection-string dialog; a cancel there, or a failure
    // on that path, ends silently with nothing changed. With a string, a cancelled provider prompt
    // ends silently and every other error (3705 when already open) reaches the caller.
    Q_INVOKABLE void Connect(const Variant &ConnectionString = Variant());
    Q_INVOKABLE void Connect(const QString &ConnectionString) { Connect(Variant(ConnectionString)); }
    // Closes the connection (3704 when it is not open); the provider information stays.
    Q_INVOKABLE void Disconnect();
    // Column names per table of the last connect (see dvDelvaneConnection.cpp).
    const TableColumnCache &TableColumnsCache() const { return m_columnCache; }
    TableColumnCache &TableColumnsCache() { return m_columnCache; }

    // Adds a table under a caption no table has yet (UniqueCaption); nullptr when refused.
    Q_INVOKABLE dvEntity *AddTable(const QString &TableName);
    // Creates the joins the connection's foreign keys define between the diagram's tables.
    Q_INVOKABLE void RefreshAutoJoins();
    // The add-tables dialog, then the SQL text is written anew (91 without an SQL pane).
    Q_INVOKABLE void ShowTables();
    // The join properties dialog for one join; true when the user accepted (the SQL text is
    // then written anew: 91 without an SQL pane).
    Q_INVOKABLE bool ShowJoinProperties(dvRelationship *Relationship);
    Q_INVOKABLE void AboutBox();
    QString UniqueCaption(const QString &tableName) const;

    // Language texts.
    Q_INVOKABLE bool LoadLanguageFile(const QString &Path);
    Q_INVOKABLE void SetLanguageString(int ID, const QString &NewValue);
    QString GetLanguageString(int id) const;

    // Design-time properties.
    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    // The saved-query text (see dvDelvaneQueryText.cpp).
    bool SaveQuery(QString &Filename, bool ReturnData = false);
    bool LoadQuery(const QString &Filename, bool FileIsData = false, bool ReturnParametersOnly = false,
                   QString *SQLStatement = nullptr, QString *ConnectionString = nullptr);

    // Quoting questions: "IS_RESERVEDWORD:word", "QUOTE_PREFIX", "QUOTE_SUFFIX" in pairs of
    // query and answer.
    void ResolveQuoteInfo(QList<Variant> &queries) const;
    bool IsReservedWord(const QString &word) const;
    // Whether the connected database reads `word` (letters, digits and "_") written without
    // quotes as the name of that spelling, as the database answers (ado::BareNames): false for a
    // word it reserves or reads as a value (USER, CURRENT_DATE). True without a connection, where
    // no database can be asked.
    bool readsBareAsName(const QString &word) const;
    // Whether the connected database reads `word` written bare as the whole FROM clause as rows
    // (a table, or PostgreSQL's CURRENT_DATE), as the database answers. False without a connection.
    bool readsBareAsRowSource(const QString &word) const;
    // The provider's quote characters for FormatColumnReference: a double quote when absent.
    QString QuotePrefix() const;
    QString QuoteSuffix() const;
    // The kind of database connected, as the connection's identity tells it; Other before the
    // first connect. Quoting and the row limit depend on it.
    ado::DatabaseKind Database() const { return m_database; }
    // The session's sql_mode on MariaDB and MySQL ("ANSI_QUOTES,..."), read from the session
    // when asked (a statement run on the connection may have changed it): with ANSI_QUOTES, "..."
    // is a name there. Empty for other databases.
    QString SqlMode() const;
    // The host's question to the database about a statement the designer is about to write: the
    // database's words refusing it (empty where it takes it or cannot be asked), and where it
    // could not be asked about what only the user's session sees, why. The designer asks it
    // before it writes a query whose grouping a command turned on, since a server may refuse a
    // grouping the designer's own reading cannot foresee (MariaDB's ONLY_FULL_GROUP_BY). While
    // the host sets none, the designer asks its own connection the same, as its reading
    // session's sql_mode and current database read the statement, and the reading session
    // itself for the tables only it sees.
    using StatementCheck = std::function<ado::GroupingAnswer(const QString &statement)>;
    void setStatementCheck(StatementCheck check) { m_statementCheck = std::move(check); }
    ado::GroupingAnswer statementAnswer(const QString &statement) const;

    void RaiseInfo(int &info, Variant &parameters) { emit Info(info, parameters); }

signals:
    void Info(int &Info, Variant &Parameters);
    // The SQL text must be written again from the model.
    void RefreshSQL();
    // A persisted property changed (the host saves it).
    void PropertyChanged(const QString &PropertyName);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void DiagramPane_DblClick();
    void requireSQLPane() const;
    void BuildDefaultLists();
    void RetrieveConnectionInfo();
    void RetrieveDataTypes();
    void readTableColumns(dvEntity *entity, const QString &tableName);
    void raiseInfo(int code, const Variant &parameters);
    void loadLines(QueryTextLines &lines, bool parametersOnly, QString *sqlStatement, QString *connectionString,
                   bool &connectFailed);
    // Raises an error when the query holds more than a saved query can be opened with.
    void checkSavable() const;

    dvDBFunctions *m_functions;
    dvDBKeywords *m_keywords;
    dvDBOperators *m_operators;
    dvDataTypes *m_dataTypes;
    dvProperties *m_properties;
    dvStringCollection *m_quoted;
    dvEntities *m_entities;
    QueryGrid *m_grid;
    QuerySql *m_sql;
    QPointer<dvDiagramPane> m_diagramPane;
    QPointer<dvGridPane> m_gridPane;
    QPointer<dvSQLPane> m_sqlPane;
    KeyedCollection<QString> m_language;
    ado::Connection m_connection;
    ado::Connection m_readingSession;
    TableColumnCache m_columnCache;

    bool m_allowJoinProperties = false;
    bool m_connectOnLoad = true;
    bool m_getTablesOnConnect = true;
    bool m_saveLoadEntityItems = false;
    bool m_distinct = false;
    bool m_loadingQuery = false;
    int m_retrieveFieldOrder = FieldOrderDefault;
    QString m_top;
    ado::DatabaseKind m_database = ado::DatabaseKind::Other;
    StatementCheck m_statementCheck;
    // Last, so that it goes first: no change reaches it from a designer being taken apart.
    std::unique_ptr<TypedStatementGate> m_gate;
};
