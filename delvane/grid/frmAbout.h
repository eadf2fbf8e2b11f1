// The designer library's about box: product name, the library's version and build, credits
// (shown on request) and two links, a support mail and the product's web page.
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace delvane {

// The library's own version numbers.
struct DelvaneVersion
{
    int major, minor, revision;
};
DelvaneVersion qfDelvaneVersion();

// The two links the box opens with the desktop's default handler.
extern const char *const kDelvaneSupportAddress;
extern const char *const kDelvaneWebPage;

class frmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit frmAbout(QWidget *parent = nullptr);
    ~frmAbout() override;

    QWidget *Picture1;
    QLabel *lblVer;
    QLabel *lblApp;
    QLabel *lblVersion;
    QListWidget *lstCredits;
    QLabel *Label4;
    QLabel *lblSupport;
    QLabel *Label5;
    QLabel *lblWeb;
    QPushButton *cmdCredits;
    QPushButton *cmdClose;

    void cmdCredits_Click();
    void cmdClose_Click();
    void lblSupport_Click();
    void lblWeb_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    bool mRestoreCursor = false;
};

} // namespace delvane

// Shows the designer library's about box modally; returns when it is closed.
void showDelvaneAboutBox();
