// A small picture window, shown instead of creating a project for one hidden name in April.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class frmEasterEgg : public QDialog
{
    Q_OBJECT

public:
    explicit frmEasterEgg(QWidget *parent = nullptr);

    QLabel *Picture1 = nullptr;
    QPushButton *btnOk = nullptr;

    void btnOk_Click();
    void reject() override;
};
