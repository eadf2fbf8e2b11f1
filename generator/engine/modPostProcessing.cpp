/*
 * Builds Visual Basic source text that checks a table's foreign keys through ADO, and separately
 * joins a folder's SQL files. CheckRefIntegrityBS reads the foreign keys from tblKey and calls
 * CheckRefIntegrityBSFields for each, which reads the column pairs from tblKeyColumn and turns
 * them into a null test and a WHERE clause. The quoting in that clause comes from the column types
 * in tblColumn. No state is kept between calls, so each key and each related column costs a query
 * of its own.
 */
#include "generator/engine/modPostProcessing.h"

#include "generator/core/modKavoGenGeneral.h"
#include "generator/engine/OutputFileWriter.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kModule = QStringLiteral("KavoGenPostProcessing.");
constexpr int kMaxKeyColumns = 400;

// The key columns of the foreign key read last: its columns and the related table's columns.
struct KeyColumnState
{
    // Entry i of both lists comes from the same tblKeyColumn row; whereClause indexes them
    // together, so they must stay equal in length.
    QStringList keyColumns;
    QStringList relatedColumns;
};

// A null field becomes empty text, so it can be joined or compared like any other value.
QString text(const Variant &value)
{
    return value.isNull() ? QString() : value.toString();
}

QString variableName(const QString &column)
{
    return QStringLiteral("pvnt") + CompressedName(column);
}

// The generated test needs every key column to be non-null: one null part skips the lookup for the
// whole key.
QString nullCheck(const KeyColumnState &state)
{
    QString out;
    for (const QString &column : state.keyColumns)
        out += QStringLiteral(" And (Not IsNull(") + variableName(column) + QStringLiteral("))");
    // Drops the leading " And ", which is five characters long.
    return out.length() > 5 ? out.mid(5) : out;
}

// The quotes here belong to the generated code, not to this one. For a character column A and a
// numeric column B, with variables v1 and v2, the result after WHERE is: [A] = '" & v1 & "'" & "
// AND [B] = " & v2.
QString whereClause(const QString &project, const QString &related, const KeyColumnState &state)
{
    QString out;
    for (int i = 0; i < state.keyColumns.size(); ++i) {
        // The type is looked up on the related table's column, since that is the side the
        // generated query compares against.
        const QString d = GetFieldDelimiter(project, related, state.relatedColumns.at(i));
        // The column before ended outside a string literal, so a new one is opened before the next
        // " AND ".
        if (i > 0)
            out += QStringLiteral(" & \"");
        out += QStringLiteral(" AND [") + state.relatedColumns.at(i) + QStringLiteral("] = ") + d
               + QStringLiteral("\" & ") + variableName(state.keyColumns.at(i));
        // A character value needs its closing quote in a literal of its own; without a delimiter
        // the expression simply ends at the variable.
        if (!d.isEmpty())
            out += QStringLiteral(" & \"") + d + QLatin1Char('"');
    }
    if (out.length() > 5)
        out = out.mid(5);
    return QStringLiteral("      strSQL = strSQL & \" WHERE ") + out;
}

QString indent(int spaces, const QString &line)
{
    return QString(spaces, QLatin1Char(' ')) + line + vbCrLf;
}

} // namespace

// A closing bracket inside the name is doubled so that it does not end the identifier: a]b becomes
// [a]]b].
QString SQLFieldEncode(const QString &Name)
{
    return QStringLiteral("[") + QString(Name).replace(QLatin1Char(']'), QLatin1String("]]")) + QStringLiteral("]");
}

QString GetFieldDelimiter(const QString &ProjectName, const QString &TableName, const QString &ColumnName)
{
    return withTrail(kModule + QStringLiteral("GetFieldDelimiter"), [&] {
        ado::Recordset rs
            = KavoGenGetRecordSet({QStringLiteral("SELECT TableName, ColumnName, Type From tblColumn WHERE ProjectName "
                                                  "= ? AND TableName = ? AND ColumnName = ?"),
                                   {ProjectName, TableName, ColumnName}});
        // An unknown column is treated like a non-character one and gets no quotes.
        if (rs.eof())
            return QString();
        static const QStringList characterTypes = {QStringLiteral("varchar"), QStringLiteral("char"),
                                                   QStringLiteral("nchar"),   QStringLiteral("nvarchar"),
                                                   QStringLiteral("text"),    QStringLiteral("ntext")};
        // The match is exact and case-sensitive: "varchar" gives a quote, while "VARCHAR", "int"
        // or a null type gives none.
        return characterTypes.contains(text(rs.field(QStringLiteral("Type"))), Qt::CaseSensitive)
                   ? QStringLiteral("'")
                   : QString();
    });
}

QString CheckRefIntegrityBSFields(const QString &ProjectName, const QString &TableName, const QString &KeyName,
                                  const QString &RelatedTable)
{
    return withTrail(kModule + QStringLiteral("CheckRefIntegrityBSFields"), [&] {
        KeyColumnState state;
        ado::Recordset rs = KavoGenGetRecordSet(
            {QStringLiteral("SELECT TableName, KeyName, RelatedTable, ColumnName, RelatedColumn From tblKeyColumn "
                            "Where ProjectName = ? AND TableName = ? AND KeyName = ?"),
             {ProjectName, TableName, KeyName}});
        for (; !rs.eof(); rs.moveNext()) {
            // Tested before appending, so 400 columns pass and a 401st raises the error.
            if (state.keyColumns.size() == kMaxKeyColumns)
                throw ComError::standard(vbErr::SubscriptOutOfRange);
            state.keyColumns << text(rs.field(QStringLiteral("ColumnName")));
            state.relatedColumns << text(rs.field(QStringLiteral("RelatedColumn")));
        }
        const QString encoded = SQLFieldEncode(RelatedTable);
        QString out;
        out += indent(4, QStringLiteral("If ") + nullCheck(state) + QStringLiteral(" Then"));
        out += indent(6, QStringLiteral("strSQL = \"SELECT ") + encoded + QStringLiteral(".* FROM ") + encoded
                             + QLatin1Char('"'));
        out += whereClause(ProjectName, RelatedTable, state) + vbCrLf;
        out += indent(6, QStringLiteral("Set rstWork = cnn.Execute(strSQL)"));
        out += indent(6, QStringLiteral("If rstWork.EOF Then"));
        out += indent(8, QStringLiteral("Err.Raise vbObjectError + 1024, , (\"Can't find matching record in the ")
                             + RelatedTable + QStringLiteral(" table\")"));
        out += indent(6, QStringLiteral("End If"));
        out += indent(6, QStringLiteral("rstWork.Close"));
        out += indent(6, QStringLiteral("Set rstWork = Nothing"));
        out += indent(4, QStringLiteral("End If"));
        return out;
    });
}

QString CheckRefIntegrityBS(const QString &ProjectName, const QString &TableName)
{
    return withTrail(kModule + QStringLiteral("CheckRefIntegrityBS"), [&] {
        ado::Recordset rs
            = KavoGenGetRecordSet({QStringLiteral("SELECT TableName, KeyName, RelatedTable From tblKey Where "
                                                  "ProjectName = ? And TableName = ? AND Type = 'Foreign'"),
                                   {ProjectName, TableName}});
        // The key blocks are gathered first, so that a table without foreign keys gets no
        // declarations or connection code either.
        QString keys;
        for (; !rs.eof(); rs.moveNext())
            keys += CheckRefIntegrityBSFields(ProjectName, text(rs.field(QStringLiteral("TableName"))),
                                              text(rs.field(QStringLiteral("KeyName"))),
                                              text(rs.field(QStringLiteral("RelatedTable"))))
                    + vbCrLf;
        if (keys.isEmpty())
            return QString();
        QString out = vbCrLf;
        out += indent(4, QStringLiteral("' Check Referencial Integrity")) + vbCrLf;
        out += indent(4, QStringLiteral("Dim cnn As New ADODB.Connection"));
        out += indent(4, QStringLiteral("Dim strSQL As String"));
        out += indent(4, QStringLiteral("Dim rstWork As ADODB.Recordset")) + vbCrLf;
        out += indent(4, QStringLiteral("' Validate the Foreign Keys")) + vbCrLf;
        // One connection is opened ahead of all key blocks and closed after them. The block does
        // not declare strConnectionString or the pvnt variables, so the surrounding generated code
        // has to supply them.
        out += indent(4, QStringLiteral("cnn.Open strConnectionString")) + vbCrLf;
        out += keys;
        out += indent(4, QStringLiteral("cnn.Close"));
        // Ends without a line break, so whatever follows the block continues right after this
        // statement.
        out += QStringLiteral("    Set cnn = Nothing");
        return out;
    });
}

void ConsolidateSQLFiles(const QString &Folder)
{
    withTrail(kModule + QStringLiteral("ConsolidateSQLFiles"), [&] {
        const QDir folder(Folder);
        QString joined;
        // Sorting by name fixes the order in which the scripts are joined.
        for (const QFileInfo &file : folder.entryInfoList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            if (file.size() > 0) // the file reader refuses an empty file; it adds nothing anyway
                joined += KavoGenGetFileContents(file.filePath());
        }
        // With no text to join, nothing is written and no empty file appears.
        if (!joined.isEmpty())
            writeOutputFile(folder.filePath(QStringLiteral("_Global.sql")), joined, false);
    });
}
