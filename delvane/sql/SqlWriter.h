// Writes the SELECT statement of a query from its tables, joins and grid rows in one of the five
// dialects. The SQL pane owns one and calls it after every change of the model.
#pragma once

#include "delvane/model/dvJoins.h"

#include <QString>

#include <memory>

class dvDelvane;
class dvEntity;
class dvRelationship;

class SqlWriter
{
public:
    explicit SqlWriter(dvDelvane *designer) : m_designer(designer) {}

    // The statement, with the extra conditions added to its WHERE clause (AND first, then OR,
    // each without brackets); empty while a parse is under way.
    QString BuildSQLStatement(const QString &OrExpression = QString(), const QString &AndExpression = QString());

    // Set while SQL text is parsed into the model: every statement written meanwhile is empty.
    void setParsing(bool parsing) { m_parsing = parsing; }
    bool parsing() const { return m_parsing; }

    // The join chains of the last writing pass, in FROM-clause order.
    const dvJoins *Joins() const { return m_joins.get(); }

private:
    struct FromClause
    {
        QString tableList; // the dialects that join in WHERE
        QString joinText;  // the whole FROM clause, or the join conditions
    };
    FromClause buildFrom(int syntax);
    void BuildJoinOrder(dvEntity *entity, int mode);
    // Puts one join's condition into the chain of its source or its target table.
    void placeJoin(dvRelationship *join);

    dvDelvane *m_designer;
    std::unique_ptr<dvJoins> m_joins = std::make_unique<dvJoins>();
    bool m_parsing = false;
};
