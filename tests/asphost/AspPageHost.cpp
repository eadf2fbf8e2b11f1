/*
 * Turns a page into one script program and executes it against fresh request and response objects.
 * The order of the steps matters: include directives are expanded first, the ADO constants are
 * looked up in the expanded text, and the mix of HTML and code is then converted to script. The
 * constructor makes a smaller pass over global.asa, whose results stay in the Application values
 * that later runs share, as they share the Session values. run reports script and COM errors in
 * its result, whereas program and the constructor let them through to the caller.
 */
#include "tests/asphost/AspPageHost.h"
#include "tests/asphost/AspServerScript.h"

#include "platform/ado/AdoEnums.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"
#include "platform/vbscript/ScriptEngine.h"
#include "platform/vbscript/ScriptError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The code of a global.asa's server script blocks.
QString globalScript(const QString &text)
{
    // The lazy group ends each block at its own closing tag; a greedy one would swallow everything
    // between the first block and the last. Dot has to match line breaks because the code spans
    // lines.
    static const QRegularExpression block(QStringLiteral(R"(<SCRIPT[^>]*RUNAT\s*=\s*"?Server"?[^>]*>(.*?)</SCRIPT>)"),
                                          QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::DotMatchesEverythingOption);
    QString out;
    for (auto it = block.globalMatch(text); it.hasNext();)
        out += it.next().captured(1) + vbCrLf;
    return asp::engineForm(out);
}

// The constants a page gets from a METADATA directive naming the ADO type library: the names of
// the data types its parameters are declared with.
QString adoTypeLibraryConstants(const QString &page)
{
    // TYPE has to come before UUID inside the comment for this to match, and "[^>]*" keeps the
    // match within a single tag.
    static const QRegularExpression directive(
        QStringLiteral(R"re(<!--\s*METADATA\s[^>]*TYPE\s*=\s*"TypeLib"[^>]*UUID\s*=\s*"\{00000205-0000-0010-8000-00AA006D2EA4\}"[^>]*-->)re"),
        QRegularExpression::CaseInsensitiveOption);
    if (!directive.match(page).hasMatch())
        return QString();
    static const std::pair<const char *, ado::DataTypeEnum> types[] = {
        {"adEmpty", ado::adEmpty}, {"adSmallInt", ado::adSmallInt}, {"adInteger", ado::adInteger},
        {"adSingle", ado::adSingle}, {"adDouble", ado::adDouble}, {"adCurrency", ado::adCurrency},
        {"adDate", ado::adDate}, {"adBSTR", ado::adBSTR}, {"adIDispatch", ado::adIDispatch},
        {"adError", ado::adError}, {"adBoolean", ado::adBoolean}, {"adVariant", ado::adVariant},
        {"adIUnknown", ado::adIUnknown}, {"adDecimal", ado::adDecimal}, {"adTinyInt", ado::adTinyInt},
        {"adUnsignedTinyInt", ado::adUnsignedTinyInt}, {"adUnsignedSmallInt", ado::adUnsignedSmallInt},
        {"adUnsignedInt", ado::adUnsignedInt}, {"adBigInt", ado::adBigInt}, {"adUnsignedBigInt", ado::adUnsignedBigInt},
        {"adFileTime", ado::adFileTime}, {"adGUID", ado::adGUID}, {"adBinary", ado::adBinary}, {"adChar", ado::adChar},
        {"adWChar", ado::adWChar}, {"adNumeric", ado::adNumeric}, {"adUserDefined", ado::adUserDefined},
        {"adDBDate", ado::adDBDate}, {"adDBTime", ado::adDBTime}, {"adDBTimeStamp", ado::adDBTimeStamp},
        {"adChapter", ado::adChapter}, {"adPropVariant", ado::adPropVariant}, {"adVarNumeric", ado::adVarNumeric},
        {"adVarChar", ado::adVarChar}, {"adLongVarChar", ado::adLongVarChar}, {"adVarWChar", ado::adVarWChar},
        {"adLongVarWChar", ado::adLongVarWChar}, {"adVarBinary", ado::adVarBinary},
        {"adLongVarBinary", ado::adLongVarBinary},
    };
    QString out;
    // Each entry becomes a line of its own, "Const adInteger = " followed by the enum's number, so
    // script and data layer use the same values.
    for (const auto &[name, value] : types)
        out += QStringLiteral("Const %1 = %2").arg(QLatin1String(name)).arg(int(value)) + vbCrLf;
    return out;
}

QString describe(const ScriptError &e)
{
    return QStringLiteral("%1 line %2: %3").arg(e.number()).arg(e.line()).arg(e.description());
}

} // namespace

AspPageHost::AspPageHost(const QString &siteFolder) : m_siteFolder(siteFolder)
{
    // A missing and an empty global.asa look the same here, and both leave the Application values
    // empty.
    const QString global = fileText(QStringLiteral("global.asa"));
    if (global.isEmpty())
        return;
    // Server and engine last only for this constructor; what the script stores in Application
    // outlives them because m_application is a member.
    AspServer server;
    server.siteFolder = m_siteFolder;
    ScriptEngine engine;
    engine.addObject(QStringLiteral("Application"), &m_application);
    engine.addObject(QStringLiteral("Server"), &server);
    engine.addCode(QStringLiteral("Global"), globalScript(global));
    // The handler is optional, and script names ignore case, so "application_onstart" is found
    // too.
    if (engine.procedures(QStringLiteral("Global")).contains(QStringLiteral("Application_OnStart"), Qt::CaseInsensitive))
        engine.run(QStringLiteral("Global"), QStringLiteral("Application_OnStart"));
}

QString AspPageHost::fileText(const QString &relative) const
{
    QFile file(QDir(m_siteFolder).filePath(relative));
    // A file that cannot be opened reads as empty text, which suits the optional global.asa;
    // requiredFileText checks for existence first.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QString AspPageHost::requiredFileText(const QString &relative) const
{
    // The web server answers a missing page or include file with an error, never an empty page.
    if (!QFileInfo(QDir(m_siteFolder).filePath(relative)).isFile())
        throw ComError(404, QStringLiteral("AspPageHost"),
                       QStringLiteral("The file '%1' is not in the site").arg(relative));
    return fileText(relative);
}

// Copies the text between directives unchanged and puts the expanded text of each named file in
// the directive's place, calling itself for nested includes.
QString AspPageHost::withIncludes(const QString &text, const QString &folder, int depth) const
{
    // FILE is relative to the including file's folder, VIRTUAL to the site's root.
    static const QRegularExpression include(QStringLiteral(R"re(<!--\s*#INCLUDE\s+(FILE|VIRTUAL)\s*=\s*"([^"]+)"\s*-->)re"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype from = 0;
    for (auto it = include.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        out += text.mid(from, match.capturedStart() - from);
        const bool isVirtual = match.captured(1).compare(QLatin1String("VIRTUAL"), Qt::CaseInsensitive) == 0;
        // Skipping empty sections drops the leading slash, so VIRTUAL "/inc/top.asp" becomes
        // "inc/top.asp". FILE "../inc/a.asp" in folder "admin" becomes "admin/../inc/a.asp", which
        // cleanPath reduces to "inc/a.asp".
        const QString relative = isVirtual ? match.captured(2).section(QLatin1Char('/'), 0, -1, QString::SectionSkipEmpty)
                                           : QDir(folder).filePath(match.captured(2));
        const QString included = requiredFileText(QDir::cleanPath(relative));
        // Ends the recursion when files include each other. The page is depth 0 and text is
        // inserted down to depth 8; directives found there must still name an existing file, but
        // add nothing.
        if (depth < 8)
            out += withIncludes(included, QFileInfo(relative).path(), depth + 1);
        from = match.capturedEnd();
    }
    return out + text.mid(from);
}

QString AspPageHost::program(const QString &page) const
{
    return asp::serverScript(withIncludes(requiredFileText(page), QFileInfo(page).path(), 0)).script;
}

AspPageHost::Result AspPageHost::run(const QString &page, const Values &query, const Values &form)
{
    // These are declared before the engine, so they are destroyed after it and outlive the
    // pointers it was given.
    AspRequest request;
    AspResponse response;
    AspServer server;
    server.siteFolder = m_siteFolder;
    for (const auto &[name, value] : query)
        request.m_query.insert(name, Variant(value));
    for (const auto &[name, value] : form)
        request.m_form.insert(name, Variant(value));
    request.m_server.insert(QStringLiteral("HTTP_HOST"), Variant(QStringLiteral("localhost")));
    request.m_server.insert(QStringLiteral("SCRIPT_NAME"), Variant(QStringLiteral("/") + page));
    // The method follows from the form values alone, so a post without any fields appears to the
    // page as GET.
    request.m_server.insert(QStringLiteral("REQUEST_METHOD"),
                            Variant(form.isEmpty() ? QStringLiteral("GET") : QStringLiteral("POST")));

    ScriptEngine engine;
    engine.addObject(QStringLiteral("Request"), &request);
    engine.addObject(QStringLiteral("Response"), &response);
    engine.addObject(QStringLiteral("Server"), &server);
    engine.addObject(QStringLiteral("Session"), &m_session);
    engine.addObject(QStringLiteral("Application"), &m_application);
    Result result;
    try {
        // Expanded before the directive search, so a METADATA directive in an include file also
        // declares the constants.
        const QString text = withIncludes(requiredFileText(page), QFileInfo(page).path(), 0);
        const QString constants = adoTypeLibraryConstants(text);
        if (!constants.isEmpty())
            engine.addCode(ScriptEngine::globalModule, constants);
        // Adding the module is what executes the page's top-level statements; no run call follows,
        // and the output is read right after.
        engine.addCode(QStringLiteral("Page"), asp::serverScript(text).script);
    } catch (const PageEnded &) {
        // The page ended itself while its text was read: it ends with what it wrote.
    } catch (const ScriptError &e) {
        result.error = describe(e);
    } catch (const ComError &e) {
        result.error = QStringLiteral("%1: %2").arg(e.number()).arg(e.description());
    }
    // Reached however the page ended, so text written before a redirect or an error is still
    // returned.
    result.output = response.output;
    result.redirect = response.redirect;
    return result;
}
