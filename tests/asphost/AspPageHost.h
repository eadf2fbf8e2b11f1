// Runs the pages of a generated ASP site with the script engine, as the web server would: the
// site's global.asa fills Application once, include files are put in place, the page's HTML and
// "<%= %>" blocks become writes to the Response buffer, a METADATA directive naming the ADO type
// library declares its data-type constants, and the ADODB objects work over the data layer. Session and Application live as long as the host, like one visitor's session.
// Any database the data layer opens can stand behind the pages.
#pragma once

#include "tests/asphost/AspObjects.h"

#include <QList>
#include <QPair>
#include <QString>

class AspPageHost
{
public:
    using Values = QList<QPair<QString, QString>>;

    struct Result
    {
        QString output;   // what the page wrote
        QString redirect; // where Response.Redirect sent the visitor, or empty
        QString error;    // a script error with its number, line and text, or empty
    };

    // Reads the site's global.asa and runs its Application_OnStart.
    explicit AspPageHost(const QString &siteFolder);

    // Runs a page (a file name relative to the site folder) for a request with the values of
    // its query string and of a posted form.
    Result run(const QString &page, const Values &query = {}, const Values &form = {});

    AspValues &application() { return m_application; }
    AspValues &session() { return m_session; }

    // The page as the script engine reads it: includes resolved, HTML and "<%= %>" as writes.
    QString program(const QString &page) const;

private:
    QString fileText(const QString &relative) const;
    QString requiredFileText(const QString &relative) const;
    QString withIncludes(const QString &text, const QString &folder, int depth) const;

    QString m_siteFolder;
    AspValues m_application;
    AspValues m_session;
};
