// One SQL function of the designer's vocabulary: its name, syntax template, descriptions and flags.
#pragma once

#include <QObject>
#include <QString>

class dvDBFunction : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Name")
    Q_PROPERTY(int Flags MEMBER Flags)
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(QString ShortDescription MEMBER ShortDescription)
    Q_PROPERTY(QString Syntax MEMBER Syntax)
    Q_PROPERTY(QString Description MEMBER Description)
public:
    using QObject::QObject;
    // Bit values of Flags: a Group By choice, and a choice that is no aggregate.
    static constexpr int GroupByChoice = 1;
    static constexpr int NotAggregate = 2;

    QString Name;
    QString Syntax;
    QString Description;
    QString ShortDescription;
    int Flags = 0;
};
