// The script host: engine rebuilds, the two script modules and their rendered lines.
#include "generator/schema/frmScriptor.h"

#include "generator/builtin/TemplateText.h"
#include "generator/core/UILogicLayer.h"
#include "generator/schema/Column.h"
#include "generator/schema/DocumentLines.h"
#include "generator/schema/Table.h"
#include "platform/com/ComError.h"
#include "platform/com/ComRegistry.h"
#include "platform/com/VbConstants.h"
#include "platform/forms/Settings.h"
#include "platform/vbscript/HostDispatch.h"
#include "platform/vbscript/ScriptEngine.h"

#include <QFile>
#include <QTextStream>

// Keeps a script engine with two modules, one of column functions and one of table functions, and
// renders a module's results as tagged lines. Assigning a current table or column triggers a
// rebuild, which takes its texts from a template pack, keeps the engine and swaps CT and CC, or
// resets the engine and adds the objects and code again. The cached texts and m_builtFromFile
// decide between the last two. Rendering runs whatever the engine holds at that moment, so the
// objects are assigned before a render call.
const QString frmScriptor::TableScriptFile = QStringLiteral("TableScripts.kvs");
const QString frmScriptor::ColumnScriptFile = QStringLiteral("ColumnScripts.kvs");
const QString frmScriptor::ScriptFileErrorSource = QStringLiteral("SCRIPTKVSFILE");
const QString frmScriptor::ScriptFileErrorText =
    QStringLiteral("A VBScript error was found in the following script file:");
const QString frmScriptor::TableScriptErrorText =
    QStringLiteral("An error was encountered in your 'TableScripts.kvs' file, please check the contents of this "
                   "file for any errors in your table script functions.");
const QString frmScriptor::ColumnScriptErrorText =
    QStringLiteral("An error was encountered in your 'ColumnScripts.kvs' file, please check the contents of this "
                   "file for any errors in your column script functions.");
const QString frmScriptor::PackAccessSetting = QStringLiteral("TemplatePackAccessText");

namespace {
const QString tableModule = QStringLiteral("Table");
const QString columnModule = QStringLiteral("Column");
const QString tableObject = QStringLiteral("CT");
const QString columnObject = QStringLiteral("CC");

// The trapped error as the system's error object.
ComError trapped(const std::exception &e)
{
    // A ComError keeps its own number, source and description; another exception gets the
    // Unspecified number and its what() text read as UTF-8.
    if (const auto *error = dynamic_cast<const ComError *>(&e))
        return *error;
    return ComError(vbErr::Unspecified, QStringLiteral("Kavogen"), QString::fromUtf8(e.what()));
}

// Returns the holder by reference, so that instance() can fill it and unload() can empty it.
std::unique_ptr<frmScriptor> &defaultInstance()
{
    static std::unique_ptr<frmScriptor> instance;
    return instance;
}
} // namespace

// After unload() the next call creates a new host, so a reference obtained earlier must not be
// kept across an unload.
frmScriptor &frmScriptor::instance()
{
    std::unique_ptr<frmScriptor> &loaded = defaultInstance();
    if (!loaded)
        loaded = std::make_unique<frmScriptor>();
    return *loaded;
}

void frmScriptor::unload()
{
    defaultInstance().reset();
}

frmScriptor::frmScriptor()
    : m_engine(std::make_unique<ScriptEngine>()),
      m_builtinText([](const QString &fileName) { return TemplateText().GetFileText(fileName); })
{
}

frmScriptor::~frmScriptor()
{
    // The engine goes first: it refers to the current table and column.
    m_engine.reset();
}

void frmScriptor::setCurrentTable(std::shared_ptr<Table> table)
{
    // Stored before the rebuild, which reads the member to set CT.
    m_currentTable = std::move(table);
    rebuild();
}

void frmScriptor::setCurrentColumn(std::shared_ptr<Column> column)
{
    m_currentColumn = std::move(column);
    rebuild();
}

void frmScriptor::rebuild()
{
    // A pack name takes precedence over the built-in texts and leads to a full rebuild on each
    // assignment.
    if (!m_tpakComName.isEmpty()) {
        ResetFromTPAK();
        return;
    }
    // The engine already holds the built-in texts: when no script can have left state behind,
    // pointing CT and CC at the new objects gives what a full rebuild would.
    if (m_builtFromFile && sameTextsAsBuilt() && m_engine->restart()) {
        m_engine->setObject(tableObject, m_currentTable.get());
        m_engine->setObject(columnObject, m_currentColumn.get());
        return;
    }
    ResetFromFile();
}

// A cached text is never fetched again until ClearScriptFiles; an empty one is fetched on
// every rebuild, so a text that became available since goes through a full rebuild.
// A failed fetch also goes there, to be reported as the rebuild reports it.
bool frmScriptor::sameTextsAsBuilt()
{
    try {
        // An empty cache is filled right here. If text arrives where there was none, the answer is
        // false, and the full rebuild that follows uses the cached text without fetching it again.
        if (m_columnScript.isEmpty() && !(m_columnScript = m_builtinText(ColumnScriptFile)).isEmpty())
            return false;
        // True when the table text is already cached, or when a new fetch still gives nothing, as
        // it did at the last build.
        return !m_tableScript.isEmpty() || (m_tableScript = m_builtinText(TableScriptFile)).isEmpty();
    } catch (const std::exception &) {
        return false;
    }
}

// Both rebuilds call this before adding modules. A null table or column is left out, so its name
// is not added to the engine.
void frmScriptor::resetEngine()
{
    m_engine->reset();
    if (m_currentTable)
        m_engine->addObject(tableObject, m_currentTable.get());
    if (m_currentColumn)
        m_engine->addObject(columnObject, m_currentColumn.get());
}

void frmScriptor::ResetFromFile()
{
    // Cleared before any step can fail: a rebuild that throws halfway leaves it false, and the
    // next assignment then does a full rebuild.
    m_builtFromFile = false;
    // Tracks the script being worked on, so the handler can name it. A failure in resetEngine is
    // reported under the column file.
    QString fileName = ColumnScriptFile;
    try {
        resetEngine();
        if (m_columnScript.isEmpty())
            m_columnScript = m_builtinText(ColumnScriptFile);
        m_engine->addModule(columnModule);
        m_engine->addCode(columnModule, m_columnScript);
        fileName = TableScriptFile;
        if (m_tableScript.isEmpty())
            m_tableScript = m_builtinText(TableScriptFile);
        m_engine->addModule(tableModule);
        m_engine->addCode(tableModule, m_tableScript);
        // Set last, when both modules have accepted their code.
        m_builtFromFile = true;
    } catch (const std::exception &e) {
        const ComError error = trapped(e);
        // Keeps the error number but replaces the source with SCRIPTKVSFILE; the original
        // description follows the file name in the message.
        throw ComError(error.number(), ScriptFileErrorSource,
                       ScriptFileErrorText + vbCrLf + QLatin1Char('\'') + fileName + QLatin1Char('\'') + vbCrLf
                           + vbCrLf + QStringLiteral("Error Reported: ") + vbCrLf + error.description());
    }
}

void frmScriptor::ResetFromTPAK()
{
    // Stays false after this rebuild, so pack texts never qualify for the shortcut in rebuild().
    m_builtFromFile = false;
    withTrail(QStringLiteral("frmScriptor.ResetFromTPAK"), [&] {
        resetEngine();
        // The pack object lives only until the end of this block; the texts outlast it because
        // they are kept in the cache members.
        std::unique_ptr<QObject> pack = ComRegistry::createObject(m_tpakComName);
        vbs::HostDispatch dispatch;
        // Init comes before any GetFileText call and runs even when both texts are cached.
        dispatch.get(pack.get(), QStringLiteral("Init"), {Variant(GetSetting(PackAccessSetting))},
                     m_tpakComName + QStringLiteral(".Init"));
        const auto packText = [&](const QString &file) {
            return dispatch.get(pack.get(), QStringLiteral("GetFileText"), {Variant(file)},
                                m_tpakComName + QStringLiteral(".GetFileText"))
                .toString();
        };
        if (m_columnScript.isEmpty())
            m_columnScript = packText(ColumnScriptFile);
        m_engine->addModule(columnModule);
        m_engine->addCode(columnModule, m_columnScript);
        if (m_tableScript.isEmpty())
            m_tableScript = packText(TableScriptFile);
        m_engine->addModule(tableModule);
        m_engine->addCode(tableModule, m_tableScript);
    });
}

QString frmScriptor::RenderColumn()
{
    return renderModule(columnModule, QStringLiteral("frmScriptor.RenderColumn"), ColumnScriptErrorText);
}

QString frmScriptor::RenderTable()
{
    return renderModule(tableModule, QStringLiteral("frmScriptor.RenderTable"), TableScriptErrorText);
}

// Runs the module's functions and collects one line for each result. If documentText leaves the
// value unchanged, a function Caption returning Name gives <Caption>Name</Caption> followed by CR
// LF. An exception discards the lines gathered so far.
QString frmScriptor::renderModule(const QString &module, const QString &procedure, const QString &errorText)
{
    try {
        QString out;
        // Only a capacity hint, 0 on the first render; column and table renders share it, so a
        // wrong guess costs a reallocation at most.
        out.reserve(m_renderedSize);
        m_engine->runEach(module, [&out](const QString &name, const Variant &result) {
            out += QLatin1Char('<');
            out += name;
            out += QLatin1Char('>');
            out += doc::documentText(result.toString(), doc::Encoding::Filler);
            out += QLatin1String("</");
            out += name;
            out += QLatin1String(">\r\n");
        });
        m_renderedSize = out.size();
        return out;
    } catch (const std::exception &e) {
        const ComError error = trapped(e);
        // The procedure name is appended to the source, so an error from X reads "X
        // frmScriptor.RenderColumn" to the caller.
        throw ComError(error.number(), error.source() + QLatin1Char(' ') + procedure,
                       errorText + vbCrLf + vbCrLf + QStringLiteral("ERROR ENCOUNTERED: ") + error.description());
    }
}

void frmScriptor::ClearScriptFiles()
{
    // Without this the next assignment could keep the engine built from the forgotten texts. The
    // engine itself is untouched until then.
    m_builtFromFile = false;
    m_columnScript.clear();
    m_tableScript.clear();
}

QString frmScriptor::GetScript(const QString &FileName)
{
    return withTrail(QStringLiteral("frmScriptor.GetScript"), [&] {
        QFile file(FileName);
        // Any failure to open gives an empty string, the same result as an empty file.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QString();
        QStringList lines;
        QTextStream in(&file);
        while (!in.atEnd())
            lines << in.readLine();
        // readLine drops the line ends, so a file holding "a", "b" and a final newline comes back
        // as "a", CR LF, "b".
        return lines.join(vbCrLf);
    });
}
