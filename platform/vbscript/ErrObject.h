// The script's Err object: the last trapped error, Raise and Clear.
#pragma once

#include "platform/com/Variant.h"

#include <QObject>

class ComError;

namespace vbs {

class ErrObject : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Number")
    Q_PROPERTY(int Number READ number WRITE setNumber)
    Q_PROPERTY(QString Description READ description WRITE setDescription)
    Q_PROPERTY(QString Source READ source WRITE setSource)

public:
    int number() const { return m_number; }
    void setNumber(int number) { m_number = number; }
    QString description() const { return m_description; }
    void setDescription(const QString &text) { m_description = text; }
    QString source() const { return m_source; }
    void setSource(const QString &text) { m_source = text; }

    // Raises the error: the source defaults to the script run-time's, the description to the
    // number's standard text.
    Q_INVOKABLE void Raise(const Variant &number, const Variant &source = Variant(), const Variant &description = Variant());
    Q_INVOKABLE void Clear();

    void set(const ComError &error);

private:
    int m_number = 0;
    QString m_description;
    QString m_source;
};

} // namespace vbs
