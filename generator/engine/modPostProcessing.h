// The referential-integrity block that replaces "{$CheckRefIntegrityBS}" in a generated file:
// for each foreign key of a table, code that looks up the related record before a save. Also
// the SQL field helpers it and the output names share, and the joining of a folder's SQL files.
#pragma once

#include <QString>

// The block for the table's foreign keys; empty text when the table has none.
QString CheckRefIntegrityBS(const QString &ProjectName, const QString &TableName);
// The checking block of one foreign key.
QString CheckRefIntegrityBSFields(const QString &ProjectName, const QString &TableName, const QString &KeyName,
                                  const QString &RelatedTable);
// "'" when the column's stored type is a character type, else empty text.
QString GetFieldDelimiter(const QString &ProjectName, const QString &TableName, const QString &ColumnName);
// "[" & Name & "]".
QString SQLFieldEncode(const QString &Name);
// Joins the text of every "*.sql" file of the folder into "_Global.sql" in that folder.
void ConsolidateSQLFiles(const QString &Folder);

inline const QString RefIntegrityTag = QStringLiteral("{$CheckRefIntegrityBS}");
