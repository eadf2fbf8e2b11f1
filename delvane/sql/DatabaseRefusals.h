// What the connected database refuses of the statement the designer would write from its query:
// a command that would make the designer write it is refused in these words before anything is
// written, instead of leaving the user a statement that fails on Run.
#pragma once

#include <QString>

class dvDelvane;

// The words saying why the connected database cannot run the designer's query as it now stands,
// or an empty text when nothing the designer writes is known to be refused there.
QString statementTheDatabaseRefuses(const dvDelvane *designer);

// The words refusing a join that names no pair of columns: the designer writes a join only as a
// condition between two columns, and one without them would leave every pair of rows.
QString joinWithoutColumnsRefusal(const QString &source, const QString &target);
// The same words for the first such join of the designer's query; empty when every join has both.
QString joinWithoutColumnsRefusal(const dvDelvane *designer);
// The words refusing the first join of the designer's query whose side names no column of its
// table: a position past its columns, its "*" row or "*" itself, or a key its table does not hold
// (a table whose columns are not known takes any name, which the database judges). Empty when
// every side names a column.
QString joinColumnRefusal(const dvDelvane *designer);
