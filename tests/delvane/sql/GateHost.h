// A designer whose tables get their columns when added, as a host program connected to a database
// gives them, with its SQL pane on a window that is never shown (or without one).
#pragma once

#include "delvane/model/dvDelvane.h"
#include "delvane/sql/dvSQLPane.h"

#include <QPlainTextEdit>
#include <QWidget>

#include <map>

struct GateHost
{
    QWidget window;
    dvDelvane designer;
    dvSQLPane *pane = nullptr;

    explicit GateHost(bool withPane = true)
    {
        const std::map<QString, QStringList> columns = {{"Orders", {"ID", "CustomerID", "Qty"}}, {"Customers", {"ID", "Name"}}};
        QObject::connect(designer.Entities(), &dvEntities::EntityAdd, &designer, [this, columns](QString &key) {
            dvEntity *e = designer.Entities()->Item(Variant(key));
            const auto it = e ? columns.find(e->TagVariant().toString()) : columns.end();
            if (it == columns.end())
                return;
            e->Items()->Add(Variant("*"), Variant("*"));
            for (const QString &c : it->second)
                e->Items()->Add(Variant(c), Variant(c));
        });
        if (!withPane)
            return;
        pane = new dvSQLPane(&window);
        designer.setSQLPane(pane);
    }
    // The query as the designer saves it, the pane's statement with it.
    QString saved()
    {
        QString text;
        designer.SaveQuery(text, true);
        return text;
    }
    // The pane's text as a user's typing leaves it.
    void type(const QString &sql) { pane->textBox()->setPlainText(sql); }
    // What the writer makes of a statement read into a designer of its own.
    static QString writtenFor(const QString &sql)
    {
        GateHost other;
        other.pane->ParseSQLStatement(sql);
        return other.pane->SQLStatement();
    }
};
