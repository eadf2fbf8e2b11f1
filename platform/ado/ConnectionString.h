// Reading and writing "Key=Value;…" connection strings: keys without regard to case,
// values optionally in braces or quotes.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace ado {

class ConnectionString
{
public:
    // One "key=value" clause as the text holds it: its key, its value as read, and where the
    // value's text starts and ends (braces or quotes and anything up to the next ";" included).
    struct Clause
    {
        QString key;
        QString value;
        qsizetype valueStart = 0;
        qsizetype valueEnd = 0;
    };
    // The clauses of text, read as the constructor reads them.
    static QList<Clause> clauses(const QString &text);

    explicit ConnectionString(const QString &text = QString());

    QString value(const QString &key) const; // empty text when absent
    bool contains(const QString &key) const;
    void set(const QString &key, const QString &value);
    void remove(const QString &key);
    const QList<std::pair<QString, QString>> &pairs() const { return m_pairs; }
    // The pairs written back, values that need it in braces.
    QString toString() const;

private:
    QList<std::pair<QString, QString>> m_pairs;
};

// What a window shows in place of a password.
inline const QString PasswordMask = QStringLiteral("********");

// Whether key names a password (PWD= or Password=, in any case).
bool isPasswordKey(const QString &key);
// text with every password value that is not empty shown as PasswordMask and everything else
// as written; hidden (when given) receives each password value's text as written, in order.
QString maskPasswords(const QString &text, QStringList *hidden = nullptr);
// Puts back what maskPasswords hid: a password value that still reads PasswordMask gets the
// hidden text of the password clause at its place; any other value stays as it is.
QString unmaskPasswords(const QString &text, const QStringList &hidden);

} // namespace ado
