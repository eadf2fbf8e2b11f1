// One transaction on the shared repository connection around a change made of several
// statements: either all of them stay or, when one fails, none. Transactions nest: only the
// outermost one begins and commits; an inner one that ends without commit() makes the outer
// one roll back too.
#pragma once

#include <QString>

class RepositoryTransaction
{
public:
    explicit RepositoryTransaction(const QString &connectionString);
    ~RepositoryTransaction();
    RepositoryTransaction(const RepositoryTransaction &) = delete;
    RepositoryTransaction &operator=(const RepositoryTransaction &) = delete;

    void commit();

private:
    QString m_connectionString;
    bool m_outermost = false;
    bool m_done = false;
};
