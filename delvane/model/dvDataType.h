// One data type of the connected provider: name, ADO type number, literal letters, long flag.
#pragma once

#include <QObject>
#include <QString>

class dvDataType : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Name")
    Q_PROPERTY(bool IsLong MEMBER IsLong)
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(int Indicator MEMBER Indicator)
    Q_PROPERTY(QString SuffixLetters MEMBER SuffixLetters)
    Q_PROPERTY(QString PrefixLetters MEMBER PrefixLetters)
public:
    using QObject::QObject;
    QString Name;
    int Indicator = 0;
    QString SuffixLetters;
    QString PrefixLetters;
    bool IsLong = false;
};
