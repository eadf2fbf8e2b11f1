// The zoom window: one grid cell's expression edited in a large box. Accept hides the window;
// Cancel, Esc and the close box set Tag to "CANCEL" and hide it.
#pragma once

#include <QDialog>
#include <QPointer>

class dvDelvane;
class QPlainTextEdit;
class QPushButton;

class frmExpressionZoom : public QDialog
{
    Q_OBJECT
public:
    explicit frmExpressionZoom(dvDelvane *designer, QWidget *parent = nullptr);

    QPlainTextEdit *txtExpression;
    QPushButton *cmdAccept;
    QPushButton *cmdCancel;
    QString Tag;

    void cmdAccept_Click();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    QPointer<dvDelvane> mDelvane;
};

// Gives every caption of the window that holds "#n#" markers the designer's text.
void ApplyLanguageToWindow(QWidget *window, const dvDelvane *designer);
