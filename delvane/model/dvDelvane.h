// The designer of one query: it owns the vocabulary lists, the provider's data types and literals,
// the query's tables, grid and SQL settings, the design options and the language texts, reads and
// writes the saved-query text and reports progress through its Info event. Panes observe it.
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

#include <QObject>
#include <QPointer>

class dvDelvane : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool AllowJoinProperties MEMBER m_allowJoinProperties)
    Q_PROPERTY(bool ConnectOnLoad MEMBER m_connectOnLoad)
    Q_PROPERTY(bool GetTablesOnConnect MEMBER m_getTablesOnConnect)
    Q_PROPERTY(bool SaveLoadEntityItems MEMBER m_saveLoadEntityItems)
    Q_PROPERTY(int RetrieveFieldOrder MEMBER m_retrieveFieldOrder)
    Q_PROPERTY(bool DistinctRecords READ DistinctRecords WRITE setDistinctRecords)
    Q_PROPERTY(QString SelectTopRecords READ SelectTopRecords WRITE setSelectTopRecords)
    Q_PROPERTY(dvDBFunctions *DBFunctions READ DBFunctions)
    Q_PROPERTY(dvDBKeywords *DBKeywords READ DBKeywords)
    Q_PROPERTY(dvDBOperators *DBOperators READ DBOperators)
    Q_PROPERTY(dvDataTypes *DataTypes READ DataTypes)
    Q_PROPERTY(dvProperties *Properties READ Properties)
    Q_PROPERTY(dvStringCollection *QuotedIdentifiers READ QuotedIdentifiers)
public:
    explicit dvDelvane(QObject *parent = nullptr);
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
    // The bound SQL pane, nullptr when none: the grid pane formats criteria only while one is.
    QObject *SQLPane() const { return m_sqlPane; }
    // A pane with a setDelvane(dvDelvane*) member is told of its designer (and the former one
    // of its release).
    void setSQLPane(QObject *pane);

    bool DistinctRecords() const { return m_distinct; }
    void setDistinctRecords(bool v);
    QString SelectTopRecords() const { return m_top; }
    // Empty, a number, or a percentage of at most 100 ("50 %" becomes "50%"); else 40005.
    void setSelectTopRecords(const QString &v);
    bool AllowJoinProperties() const { return m_allowJoinProperties; }
    bool ConnectOnLoad() const { return m_connectOnLoad; }
    void setConnectOnLoad(bool v) { m_connectOnLoad = v; }
    bool SaveLoadEntityItems() const { return m_saveLoadEntityItems; }
    void setSaveLoadEntityItems(bool v) { m_saveLoadEntityItems = v; }

    // The connection; LoadQuery connects through Connect when ConnectOnLoad is set.
    ado::Connection &Connection() { return m_connection; }
    // Opens the connection and reads the provider's literals into Properties, the column names of
    // every table into the column cache (when GetTablesOnConnect) and its data types.
    Q_INVOKABLE void Connect(const QString &ConnectionString);
    Q_INVOKABLE void Disconnect();
    // Column names per table of the last connect (see dvDelvaneConnection.cpp).
    const TableColumnCache &TableColumnsCache() const { return m_columnCache; }
    TableColumnCache &TableColumnsCache() { return m_columnCache; }

    // Adds a table under a caption no table has yet (UniqueCaption); nullptr when refused.
    Q_INVOKABLE dvEntity *AddTable(const QString &TableName);
    QString UniqueCaption(const QString &tableName) const;

    // Language texts.
    Q_INVOKABLE bool LoadLanguageFile(const QString &Path);
    Q_INVOKABLE void SetLanguageString(int ID, const QString &NewValue);
    QString GetLanguageString(int id) const;

    // The saved-query text (see dvDelvaneQueryText.cpp).
    bool SaveQuery(QString &Filename, bool ReturnData = false);
    bool LoadQuery(const QString &Filename, bool FileIsData = false, bool ReturnParametersOnly = false,
                   QString *SQLStatement = nullptr, QString *ConnectionString = nullptr);

    // Quoting questions: "IS_RESERVEDWORD:word", "QUOTE_PREFIX", "QUOTE_SUFFIX" in pairs of
    // query and answer.
    void ResolveQuoteInfo(QList<Variant> &queries) const;
    bool IsReservedWord(const QString &word) const;
    // The provider's quote characters for FormatColumnReference: a double quote when absent.
    QString QuotePrefix() const;
    QString QuoteSuffix() const;

    void RaiseInfo(int &info, Variant &parameters) { emit Info(info, parameters); }

signals:
    void Info(int &Info, Variant &Parameters);
    // The SQL text must be written again from the model.
    void RefreshSQL();

private:
    void BuildDefaultLists();
    void RetrieveConnectionInfo();
    void RetrieveDataTypes();
    void readTableColumns(dvEntity *entity, const QString &tableName);
    void raiseInfo(int code, const Variant &parameters);
    void loadLines(const QStringList &lines, bool parametersOnly, QString *sqlStatement, QString *connectionString,
                   bool &connectFailed);

    dvDBFunctions *m_functions;
    dvDBKeywords *m_keywords;
    dvDBOperators *m_operators;
    dvDataTypes *m_dataTypes;
    dvProperties *m_properties;
    dvStringCollection *m_quoted;
    dvEntities *m_entities;
    QueryGrid *m_grid;
    QuerySql *m_sql;
    QPointer<QObject> m_sqlPane;
    KeyedCollection<QString> m_language;
    ado::Connection m_connection;
    TableColumnCache m_columnCache;

    bool m_allowJoinProperties = false;
    bool m_connectOnLoad = true;
    bool m_getTablesOnConnect = true;
    bool m_saveLoadEntityItems = false;
    bool m_distinct = false;
    int m_retrieveFieldOrder = FieldOrderDefault;
    QString m_top;
};
