// The library's about box: logo, product name, version, maker and contact lines, Close.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

struct LibraryVersion
{
    int major, minor, revision;
};
// The version the about box shows.
LibraryVersion qfComCtlVersion();

class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);

    QLabel *picLogo;
    QLabel *lblProduct;
    QLabel *lblVersion;
    QLabel *lblMaker;
    QLabel *lblWeb;
    QLabel *lblSupport;
    QLabel *lblInfo;
    QPushButton *cmdClose;

    void cmdClose_Click();

private:
    void Form_Load();
};

// Shows the about box modally; returns when it is closed.
void showAboutBox();
