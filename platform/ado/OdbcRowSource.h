// The rows of an executed ODBC statement, read column by column as they are fetched, with
// the fields' metadata from SQLDescribeCol and SQLColAttribute.
#pragma once

#include "platform/ado/OdbcHandle.h"
#include "platform/ado/OdbcParameters.h"
#include "platform/ado/OdbcText.h"
#include "platform/ado/ProviderConnection.h"

#include <memory>
#include <vector>

namespace ado {

class OdbcSession;

class OdbcRowSource : public RowSource
{
public:
    // statement has been executed. Moves to its first result with columns (adding up the rows
    // changed by those before); when `session` is given, the columns of a base table are marked
    // for their key to be looked up when first needed (ColumnInfo::keyToLookUp).
    // `outputs`, when given, receives the output parameters' values once the rows are read,
    // so it must outlive the reading.
    OdbcRowSource(std::shared_ptr<OdbcSession> session, OdbcHandle statement,
                  std::unique_ptr<OdbcParameters> parameters, QList<Parameter> *outputs, bool countsRows);

    // The columns of a statement that was prepared and not executed.
    static QList<ColumnInfo> describePrepared(std::shared_ptr<OdbcSession> session, OdbcHandle statement);

    const QList<ColumnInfo> &columns() const override { return m_columns; }
    // The form text is read in where no session was given (a session's is its driver's).
    void readTextAs(OdbcTextForm form) { m_text.setForm(form); }
    bool fetch(ValueStore &out) override;
    qint64 rowsAffected() const override { return m_rowsAffected; }

private:
    OdbcRowSource(std::shared_ptr<OdbcSession> session, OdbcHandle statement);
    void describe();
    // Whether a result without columns is the statement's last: MariaDB and MySQL, allowing one
    // statement a text, end its results with the server's closing answer, which has none. Their
    // driver, asked for a result after it, may fail: after a routine's or a compound statement's
    // body, whose ";" it takes for the ends of statements of its own, it crashes.
    bool endsAtResultWithoutColumns() const;
    // Whether the current result (of `count` columns) is the one MariaDB and MySQL add after a
    // procedure's own results to hand back its output parameters: its columns are the output
    // parameters, by name and in order. Their values reach the parameters without it.
    bool isOutputsResult(int count) const;
    void readCell(ValueStore &out, int column);
    // A cell read as text (text, and numbers of fixed scale), then stored as the value its type
    // reads as: a time of day, an exact decimal or currency, or the text.
    void readTextCell(ValueStore &out, SQLUSMALLINT number, DataTypeEnum type);
    void appendReadText(ValueStore &out, const QString &text, DataTypeEnum type);
    // A date of a database that keeps dates as the text or number they were written as (SQLite),
    // read as stored and kept beside the date it gives.
    void readStoredDate(ValueStore &out, SQLUSMALLINT number);
    void finish();

    std::shared_ptr<OdbcSession> m_session;
    OdbcHandle m_statement;
    std::unique_ptr<OdbcParameters> m_parameters;
    QList<Parameter> *m_outputs;
    QList<ColumnInfo> m_columns;
    std::vector<int> m_sqlTypes;
    qint64 m_rowsAffected = -1;
    bool m_countsReturnedRows = false;
    bool m_done = false;
    bool m_datesAsStored = false;
    bool m_postgresDates = false; // read from PostgreSQL's driver, which writes infinities as dates
    bool m_timesAsDurations = false; // MariaDB's and MySQL's TIME, a duration kept as its text
    OdbcTextReader m_text;
};

} // namespace ado
