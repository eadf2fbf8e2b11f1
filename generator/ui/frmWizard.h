// The attribute wizard: sets the template attribute values of one schema object, template by
// template. Its pages are the template choice, the template's table attributes and its column
// attributes one at a time; the last page of a template marks the template as set up for the
// object. Every value edit is written at once.
#pragma once

#include "platform/forms/SpreadGrid.h"

#include <QDialog>
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>

// The help topic that the wizard's Help button opens.
inline constexpr int WizardHelpContext = 2000;

class KeyedTree;
class QFrame;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidgetItem;

class frmWizard : public QDialog
{
    Q_OBJECT

public:
    explicit frmWizard(QWidget *parent = nullptr);

    qint16 intTotalAttributes = 0;
    qint16 intCurrentAttribute = 1;
    qint16 intCurrentStep = 1;
    // Inputs: the object's connection and name.
    QString m_strConnection;
    QString m_strSelectedTable;
    QString m_strSelectedTemplateFileName;

    QLabel *picSplash = nullptr;
    QGroupBox *frmWiz = nullptr;
    QPlainTextEdit *txtAttrDesc = nullptr;
    KeyedTree *tvwTemplates = nullptr;
    SpreadGrid *spdWiz = nullptr;
    QPushButton *btnSelectAll = nullptr, *btnSelectNone = nullptr;
    QFrame *lnBevel = nullptr;
    QPushButton *btnHelp = nullptr, *btnBack = nullptr, *btnNext = nullptr, *btnCancel = nullptr;

    // --- Steps and the template choice ---
    void Form_Load();
    void NextStep();
    void Step2_SelectTemplate();
    void LoadColumnAttributeList(const QString &TemplateFileName);
    void btnNext_Click();
    void btnBack_Click();
    void btnCancel_Click();
    void btnHelp_Click();
    void tvwTemplates_NodeClick(QTreeWidgetItem *Node);
    void tvwTemplates_Click();
    void Form_Resize();
    // The column attribute names of the chosen template, slot 1 first.
    QStringList columnAttributes() const { return m_columnAttributes; }

    // --- The attribute grid ---
    void Step3_TableAttributes_Template(const QString &TableName, const QString &TemplateFileName);
    void Step4_ColumnAttributes_Template(const QString &TableName, const QString &AttributeName,
                                         const QString &TemplateFileName);
    void spdWiz_Change(int Col, int Row);
    void UpdateGrid_TableAttributes(int Row);
    void UpdateGrid_ColumnAttributes(int Row);
    void SetAttributeDescription(int Row);
    void spdWiz_LeaveCell(SpreadGrid::LeaveCellArgs *args);
    void btnSelectAll_Click();
    void btnSelectNone_Click();
    void Resize_spdWiz();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildControls();
    void connectHandlers();
    void prepareWizardGrid(const QStringList &headers);
    void setAllChecks(bool ticked);
    void writeWizardRow(int Row);

    QStringList m_columnAttributes;
    QHash<QWidget *, QRect> m_base; // controls' geometry when the layout base was taken (pixels)
    QSize m_baseSize;
    int m_baseGridTwips = 0;
    bool m_loadedForShowing = false;
};
