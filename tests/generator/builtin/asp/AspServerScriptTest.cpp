// The server-side script of every generated ASP page, read as the web server reads it: include
// files put in place, the page's HTML written out by Response.Write, "<%= ... %>" as a write of
// its expression, and the whole read as one VBScript program. A page whose script the language
// rejects (a block left open, a name declared twice across the page and its includes, a broken
// statement) fails here for every data access method.
#include "tests/generator/builtin/asp/AspSiteFixture.h"

#include "platform/vbscript/Parser.h"
#include "platform/vbscript/ScriptError.h"

TEST_F(AspSiteTest, ServerScriptOfEveryPageCompiles)
{
    for (const QString &method : dataAccessMethods) {
        setDataAccessMethod(method);
        const QMap<QString, QString> files = site();
        for (auto it = files.begin(); it != files.end(); ++it) {
            if (!it.key().endsWith(QLatin1String(".asp")))
                continue;
            const QString script = serverScript(withIncludes(it.value(), files));
            try {
                vbs::Parser::parse(script);
            } catch (const ScriptError &e) {
                const QStringList lines = script.split(vbCrLf);
                ADD_FAILURE() << it.key().toStdString() << " (" << method.toStdString() << "), line " << e.line()
                              << ": " << e.description().toStdString() << "\n  "
                              << lines.value(e.line() - 1).toStdString();
            }
        }
    }
}
