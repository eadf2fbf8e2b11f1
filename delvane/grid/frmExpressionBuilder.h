// The expression builder: the designer's functions, operators and keywords in a tree; choosing
// one lists the placeholders of its syntax in a small grid, and inserting puts the syntax, with
// the values typed there or with «named» placeholders, at the caret of the expression box.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QMap>
#include <QPointer>

class dvDelvane;
class qfGrid;
class QAction;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

class frmExpressionBuilder : public QDialog
{
    Q_OBJECT
public:
    explicit frmExpressionBuilder(dvDelvane *designer, QWidget *parent = nullptr);

    QToolBar *tbrExpr;
    QAction *btnClear;
    QAction *btnInsert;
    QLabel *Label1;
    QPlainTextEdit *txtExpression;
    QTreeWidget *tvwFunctions;
    qfGrid *grdParam;
    QPushButton *cmdAdd;
    QPushButton *cmdAccept;
    QPushButton *cmdCancel;
    QMap<QString, QIcon> imlIcons;
    QString Tag;

    void setExpressionText(const QString &text);
    QString expressionText() const;
    // The chosen entry's syntax with its placeholders reduced to "@" and their names.
    QString templateText() const { return mTemplate; }

    void cmdAccept_Click();
    void cmdCancel_Click();
    void cmdAdd_Click();
    void ShowParameters();
    void InsertSelection();
    void SelectPlaceholder();

    static const QString kNotAddedQuestion;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    void FillTree();
    QString normalise(const QString &text) const;
    QTreeWidgetItem *selectedEntry() const;

    QPointer<dvDelvane> mDelvane;
    QString mTemplate;
};
