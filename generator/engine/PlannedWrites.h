// The files a generation run plans to write, in order, kept in a temporary file rather than in
// memory: a project of many thousand objects plans several files for each, and the run needs
// them only one after another (once to check the names, once to write the files).
#pragma once

#include "generator/engine/DocumentSpool.h"

#include <QString>

#include <functional>

struct PlannedWrite
{
    QString outputName;
    QString tableName;  // the object's stored name, or the run's name for its global files
    QString connection;
    qint32 templateItem = 0;
    bool global = false; // a file of the whole project rather than of one object
};

class PlannedWrites
{
public:
    void append(const PlannedWrite &write);
    // The plan is complete: the room kept for more writes is given back.
    void squeeze() { m_spool.squeeze(); }
    qsizetype size() const { return m_count; }
    // Calls visit with each write in order until it returns false.
    void forEach(const std::function<bool(const PlannedWrite &)> &visit) const;

private:
    DocumentSpool m_spool{QStringLiteral("the run's list of planned files")};
    qsizetype m_count = 0;
};
