// Runs the criteria parser over one criteria cell: the grid pane stores the result, and the SQL
// writer puts it into the WHERE or HAVING clause with the row's table and column.
#pragma once

#include <QString>

class dvDelvane;
class dvEntityItem;

// thisField and thisTable empty: the condition starts with its operator ("= 5"); given, the
// column reference stands before every operator ("Orders.Qty = 5"). Raises 40002 when the text
// cannot be read as a condition.
QString ParseCriteria(dvDelvane *designer, const QString &expression, int thisDataType, const QString &literalPrefix,
                      const QString &literalSuffix, const QString &thisField, const QString &thisTable,
                      const QString &groupByOperator);

// The data type of a table's column row ("data_type", -1 when it has none) and the literal
// delimiters of that type, with which the row's criteria are read.
void CriteriaTypeOf(const dvDelvane *designer, const dvEntityItem *column, int &dataType, QString &literalPrefix,
                    QString &literalSuffix);
