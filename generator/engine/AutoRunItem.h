// One generated file to be started once the generation run has finished.
#pragma once

#include <QString>

class AutoRunItem
{
public:
    QString AutoRunPath() const { return m_autoRunPath; }
    void setAutoRunPath(const QString &path) { m_autoRunPath = path; }

private:
    QString m_autoRunPath;
};
