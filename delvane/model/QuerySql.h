// The SQL pane's settings that the writer and the saved-query text use, and its current text.
#pragma once

#include "delvane/model/dvEnums.h"

#include <QObject>
#include <QString>

class QuerySql : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int SQLSyntax MEMBER SQLSyntax)
    Q_PROPERTY(QString LikeOperator MEMBER LikeOperator)
    Q_PROPERTY(bool Locked MEMBER Locked)
    Q_PROPERTY(QString SQLStatement MEMBER SQLStatement)
public:
    using QObject::QObject;
    int SQLSyntax = SQLSyntaxGeneric;
    QString LikeOperator = QStringLiteral("*");
    bool Locked = false;
    QString SQLStatement;
};
