// The size-macro picker: offers the four column-size macros of the template language and
// describes each; the caller reads SelectedTag after the window has closed.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

class frmSelectFileTag : public QDialog
{
    Q_OBJECT

public:
    explicit frmSelectFileTag(QWidget *parent = nullptr);

    // The macro chosen, or empty text; keeps its value after the window closes.
    QString SelectedTag;

    QLabel *Label1 = nullptr;
    QListWidget *lstFileTags = nullptr;
    QPlainTextEdit *txtDesc = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    void Form_Load();
    void lstFileTags_Click();
    void lstFileTags_DblClick();
    void btnOK_Click();
    void btnCancel_Click();

    void reject() override;

    struct FileTag
    {
        QString macro;
        QString description;
    };
    static const QList<FileTag> &fileTags();

private:
    void buildControls();
    void connectHandlers();
    void chooseCurrentAndClose();
    int selectedRow() const;
};
