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
// A password value maskPasswords hid: the key of its clause and the value as written.
struct HiddenPassword
{
    QString key;
    QString written;
};
using HiddenPasswords = QList<HiddenPassword>;

// text with every password value that is not empty shown as PasswordMask and everything else
// as written; hidden (when given) receives the key and value of each password it masked, in order.
QString maskPasswords(const QString &text, HiddenPasswords *hidden = nullptr);
// Puts back what maskPasswords hid, by key: the n-th mask of a key (in any case) gets the value
// of the n-th hidden password of that key, wherever it now stands. A mask with no hidden value of its key (typed, or its key changed) stays as it is, and
// maskLeft (when given) tells that it did; any other value stays as typed.
QString unmaskPasswords(const QString &text, const HiddenPasswords &hidden, bool *maskLeft = nullptr);

} // namespace ado
