// The wait window: a one-line status shown while the main window reloads the templates.
#pragma once

#include <QDialog>

class QLabel;

class frmWait : public QDialog
{
    Q_OBJECT

public:
    explicit frmWait(QWidget *parent = nullptr);

    QLabel *lblStatus = nullptr;
};
