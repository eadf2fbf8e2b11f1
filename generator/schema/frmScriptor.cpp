// The script host: engine rebuilds, the two script modules and their rendered lines.
#include "generator/schema/frmScriptor.h"

#include "generator/builtin/TemplateText.h"
#include "generator/core/UILogicLayer.h"
#include "generator/schema/Column.h"
#include "generator/schema/Table.h"
#include "platform/com/ComError.h"
#include "platform/com/ComRegistry.h"
#include "platform/com/VbConstants.h"
#include "platform/forms/Settings.h"
#include "platform/vbscript/HostDispatch.h"
#include "platform/vbscript/ScriptEngine.h"

#include <QFile>
#include <QTextStream>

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

// The trapped error as the system's error object.
ComError trapped(const std::exception &e)
{
    if (const auto *error = dynamic_cast<const ComError *>(&e))
        return *error;
    return ComError(vbErr::Unspecified, QStringLiteral("Kavogen"), QString::fromUtf8(e.what()));
}

std::unique_ptr<frmScriptor> &defaultInstance()
{
    static std::unique_ptr<frmScriptor> instance;
    return instance;
}
} // namespace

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
    if (m_tpakComName.isEmpty())
        ResetFromFile();
    else
        ResetFromTPAK();
}

void frmScriptor::resetEngine()
{
    m_engine->reset();
    if (m_currentTable)
        m_engine->addObject(QStringLiteral("CT"), m_currentTable.get());
    if (m_currentColumn)
        m_engine->addObject(QStringLiteral("CC"), m_currentColumn.get());
}

void frmScriptor::ResetFromFile()
{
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
    } catch (const std::exception &e) {
        const ComError error = trapped(e);
        throw ComError(error.number(), ScriptFileErrorSource,
                       ScriptFileErrorText + vbCrLf + QLatin1Char('\'') + fileName + QLatin1Char('\'') + vbCrLf
                           + vbCrLf + QStringLiteral("Error Reported: ") + vbCrLf + error.description());
    }
}

void frmScriptor::ResetFromTPAK()
{
    withTrail(QStringLiteral("frmScriptor.ResetFromTPAK"), [&] {
        resetEngine();
        std::unique_ptr<QObject> pack = ComRegistry::createObject(m_tpakComName);
        vbs::HostDispatch dispatch;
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

QString frmScriptor::renderModule(const QString &module, const QString &procedure, const QString &errorText)
{
    try {
        QString out;
        for (const QString &name : m_engine->procedures(module)) {
            const Variant result = m_engine->run(module, name);
            out += QLatin1Char('<') + name + QLatin1Char('>') + EncodeParameterValue(result) + QLatin1String("</")
                   + name + QLatin1Char('>') + vbCrLf;
        }
        return out;
    } catch (const std::exception &e) {
        const ComError error = trapped(e);
        throw ComError(error.number(), error.source() + QLatin1Char(' ') + procedure,
                       errorText + vbCrLf + vbCrLf + QStringLiteral("ERROR ENCOUNTERED: ") + error.description());
    }
}

void frmScriptor::ClearScriptFiles()
{
    m_columnScript.clear();
    m_tableScript.clear();
}

QString frmScriptor::GetScript(const QString &FileName)
{
    return withTrail(QStringLiteral("frmScriptor.GetScript"), [&] {
        QFile file(FileName);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return QString();
        QStringList lines;
        QTextStream in(&file);
        while (!in.atEnd())
            lines << in.readLine();
        return lines.join(vbCrLf);
    });
}
