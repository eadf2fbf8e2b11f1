// frmJoinProp: the modal window that sets the kind of one join: whether all rows of its target
// table and whether all rows of its source table are included (outer joins). The designer's
// ShowJoinProperties fills and reads it.
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

class frmJoinProp : public QDialog
{
    Q_OBJECT
public:
    explicit frmJoinProp(QWidget *parent = nullptr);

    // "CANCEL" after Cancel or Esc, empty after Accept.
    QString Tag;

    QGroupBox *Frame1;
    QCheckBox *chkLeft;  // all rows of the join's target table
    QCheckBox *chkRight; // all rows of the join's source table
    QPushButton *cmdAccept;
    QPushButton *cmdCancel;

    void reject() override;
    // Widens the window, from its designed size up to the screen's width, until each check box
    // shows its whole caption; a caption longer still is shortened in the middle and shown whole
    // in its tooltip. Called once the captions are set.
    void fitCaptions();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void cmdAccept_Click();
    void cmdCancel_Click();
};
