// The object-selection window: lists the tables, views and stored procedures of every
// connection of the current project in a check-box tree, all checked, and extracts the
// objects the user leaves checked in the extraction progress window.
#pragma once

#include "platform/ado/Connection.h"

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;
class KeyedTree;
class QTreeWidgetItem;

// The help topic F1 opens in this window (extracting the schema).
inline constexpr int ExtractionHelpContext = 1610;

class frmSelectTable : public QDialog
{
    Q_OBJECT

public:
    explicit frmSelectTable(QWidget *parent = nullptr);

    // False when loading found no current project and unloaded the window: do not show it.
    bool Loaded() const { return m_loaded; }

    // Fills the tree from the databases of the project's connections; true on success.
    // Reports its own failure and never raises.
    bool LoadTableSchema();

    KeyedTree *tvwTables = nullptr;
    QPushButton *btnExtract = nullptr;
    QPushButton *btnTableAll = nullptr;
    QPushButton *btnTableNone = nullptr;
    QPushButton *btnClose = nullptr;
    QProgressBar *pbrExtract = nullptr;
    QLabel *lblStatus = nullptr;

    void Form_Load();
    void Form_Activate();
    void tvwTables_NodeCheck(QTreeWidgetItem *node);
    void btnTableAll_Click();
    void btnTableNone_Click();
    void btnExtract_Click();
    void btnClose_Click();

    // The text btnExtract_Click hands the progress window for the tree's present checks, and
    // whether any object node is checked at all.
    QString selectedTablesText(bool *anyChecked = nullptr) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    friend class frmSelectTableProbe; // the tests' view of the private members

    // The named connection's connection string in the current project, trimmed (empty when
    // blank or when the project has no such connection).
    QString GetConnectionString(const QString &connectionName);
    void buildControls();
    void connectHandlers();
    QTreeWidgetItem *addNode(const QString &parentKey, const QString &key, const QString &text, const QString &image);
    void setStatus(const QString &text);
    void showProgress(qint64 row, qint64 count);
    void addTables(const QString &connectionName);
    void addProcedures(const QString &connectionName);
    void SyncParentNode_Table(QTreeWidgetItem *node);
    void SetChildNodesChecked(QTreeWidgetItem *node, bool checked);
    void setAllChecked(bool checked);

    ado::Connection m_connection;
    bool m_filled = false;
    bool m_loaded = true;
    bool m_activationPending = false;
};

inline const QString SelectTableCaption = QStringLiteral("Select Tables for Schema Extraction");
inline const QString NothingSelectedMessage = QStringLiteral("You must select at least one item to extract");
// The message LoadTableSchema shows when a database cannot be read, with the error's description.
QString analyseFailedMessage(const QString &description);
