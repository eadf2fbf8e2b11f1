// One SQL operator of the designer's vocabulary; Flags is an SQLOperatorEnum value.
#pragma once

#include <QObject>
#include <QString>

class dvDBOperator : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Description")
    Q_PROPERTY(QString Description MEMBER Description)
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString Syntax MEMBER Syntax)
    Q_PROPERTY(int Flags MEMBER Flags)
public:
    using QObject::QObject;
    QString Name;
    QString Syntax;
    QString Description;
    int Flags = 0;
};
