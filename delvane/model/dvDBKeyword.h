// One SQL keyword of the designer's vocabulary.
#pragma once

#include <QObject>
#include <QString>

class dvDBKeyword : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Name")
    Q_PROPERTY(QString Description MEMBER Description)
    Q_PROPERTY(QString Name MEMBER Name)
public:
    using QObject::QObject;
    QString Name;
    QString Description;
};
