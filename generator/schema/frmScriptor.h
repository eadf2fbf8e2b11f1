// The script host: runs the table scripts and the column scripts over the table and column
// being rendered ("CT" and "CC") and turns each script function's result into one line of the
// element. One default instance serves every caller; it is never shown, so it is a plain class.
//
// Every assignment of the current table or column rebuilds the engine from the cached script
// texts; when the scripts keep no module state, the engine stays and only CT and CC change.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class Column;
class ScriptEngine;
class Table;

class frmScriptor
{
public:
    // The default instance, loaded on first use with no current table or column.
    static frmScriptor &instance();
    // Discards the default instance with its engine and cached texts.
    static void unload();

    frmScriptor();
    ~frmScriptor();
    frmScriptor(const frmScriptor &) = delete;
    frmScriptor &operator=(const frmScriptor &) = delete;

    QObject *Parent() const { return m_parent; }
    void setParent(QObject *parent) { m_parent = parent; }
    QString ScriptPath() const { return m_scriptPath; }
    void setScriptPath(const QString &path) { m_scriptPath = path; }
    // The ProgID of a template pack whose script texts replace the built-in ones; empty for none.
    QString TPAKCOMName() const { return m_tpakComName; }
    void setTPAKCOMName(const QString &progId) { m_tpakComName = progId; }

    // Storing a table or column rebuilds the engine with it as "CT" or "CC".
    std::shared_ptr<Table> CurrentTable() const { return m_currentTable; }
    void setCurrentTable(std::shared_ptr<Table> table);
    std::shared_ptr<Column> CurrentColumn() const { return m_currentColumn; }
    void setCurrentColumn(std::shared_ptr<Column> column);

    // Rebuild the engine from the built-in script texts, or from the template pack's.
    void ResetFromFile();
    void ResetFromTPAK();
    // One "<Function>result</Function>" line per function of the column or table scripts.
    QString RenderColumn();
    QString RenderTable();
    // Forgets both cached texts, so that the next rebuild fetches them again.
    void ClearScriptFiles();

    // Where the built-in script texts come from (the catalogue unless replaced; tests replace it).
    using TextSource = std::function<QString(const QString &fileName)>;
    void setBuiltinTextSource(TextSource source)
    {
        m_builtinText = std::move(source);
        m_builtFromFile = false;
    }

    // A text file's lines joined by CR LF (no line end after the last); "" when it is missing.
    static QString GetScript(const QString &FileName);

    static const QString TableScriptFile;
    static const QString ColumnScriptFile;
    static const QString ScriptFileErrorSource;
    static const QString ScriptFileErrorText;
    static const QString TableScriptErrorText;
    static const QString ColumnScriptErrorText;
    // The setting that holds the access text a template pack's Init expects.
    static const QString PackAccessSetting;

private:
    void rebuild();
    // True when fetching the texts again would give what the engine was built from.
    bool sameTextsAsBuilt();
    // Steps shared by both rebuilds: reset, then add the current table and column.
    void resetEngine();
    QString renderModule(const QString &module, const QString &procedure, const QString &errorText);

    std::unique_ptr<ScriptEngine> m_engine;
    TextSource m_builtinText;
    QPointer<QObject> m_parent;
    QString m_scriptPath;
    QString m_tpakComName;
    std::shared_ptr<Table> m_currentTable;
    std::shared_ptr<Column> m_currentColumn;
    QString m_columnScript;
    QString m_tableScript;
    // The engine holds both texts from the last ResetFromFile, which succeeded.
    bool m_builtFromFile = false;
    qsizetype m_renderedSize = 0; // the last rendered block's size, reserved for the next one
};
