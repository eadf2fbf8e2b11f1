// The rule a saved query's columns meet to be stored: each has a name of its own, told apart
// without its case as the repository and the pages tell them apart.
#pragma once

#include "platform/ado/ColumnInfo.h"

#include <QList>
#include <QString>

// Why the columns a saved query's statement returns cannot be stored as its columns, in a
// sentence naming the query; empty when they can.
QString savedQueryColumnsProblem(const QString &queryName, const QList<ado::ColumnInfo> &columns);
