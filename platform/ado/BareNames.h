// Whether the connected database reads a word written without quotes as a name of that
// spelling, as the database itself answers: from its own list of words, read once per connection,
// and where that list does not tell the words it reserves from the others, from what it makes of
// the word written bare, asked once per word and session setting.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace ado {

class ProviderConnection;

class BareNames
{
public:
    // True when `word` (letters, digits and "_": the caller checks the signs and the letter case
    // a database folds bare names to) written bare reads as the name `word` on the provider's
    // database. False for a word the database reserves or reads as a value of its own
    // (CURRENT_DATE, USER), and for every keyword while the database cannot be asked.
    bool readsAsName(ProviderConnection &provider, const QString &word);
    // True when `word` (letters, digits and "_" only; false for any other text) written bare as
    // the whole FROM clause reads as rows on the provider's database, as the database answers:
    // PostgreSQL reads CURRENT_DATE or USER there as one row of that value. True also for a
    // table of that name; the caller tells the two apart. Asked once per word and session setting.
    bool readsAsRowSource(ProviderConnection &provider, const QString &word);

private:
    // What the database's list holds.
    enum class List { Unread, Reserved, Keywords, Unreadable, None };
    void readList(ProviderConnection &provider);
    // Runs the word bare in the places a statement of the designer puts a name and compares
    // what comes back with the value of the column it names.
    static bool readsBareInStatement(ProviderConnection &provider, const QString &word);

    List m_list = List::Unread;
    QSet<QString> m_words;        // upper case
    QHash<QString, bool> m_tried; // session setting, a line break and the word in upper case
    QHash<QString, bool> m_rowSources; // keyed as m_tried
};

} // namespace ado
