// The name a column's identifiers in generated code are made of, among the columns of its object.
#pragma once

#include "generator/core/DistinctCodeNames.h"
#include "platform/com/Variant.h"

#include <QString>

// The code names of an object's columns (or of a procedure's parameters) as the repository
// lists them.
DistinctCodeNames ObjectColumnCodeNames(const QString &projectName, const Variant &connection, const Variant &tableName,
                                        bool parameters);

// The column's code name among the columns of its object (DistinctCodeNames). A name whose code
// name depends on itself alone is the answer at once, without a repository read.
QString ColumnCodeName(const QString &projectName, const Variant &connection, const Variant &tableName,
                       const QString &columnName, bool parameter = false);
