// The attribute wizard's window, its step logic and the template choice.
#include "generator/ui/frmWizard.h"

#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/app/modMain.h"
#include "generator/ui/app/modMainHandlerGuard.h"
#include "generator/ui/app/modMainHelpKey.h"
#include "generator/ui/AttributeValueCell.h"
#include "platform/com/VbConstants.h"
#include "platform/forms/HelpViewer.h"
#include "platform/forms/ImageList.h"
#include "platform/forms/KeyedTree.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/UiHelpers.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Drives a modal dialog through numbered steps: 2 picks a template, 3 edits its table attributes
// and 4 is repeated for each column attribute. Showing the window runs Form_Load, which resets the
// counters and calls NextStep; NextStep advances intCurrentStep, checks that the page may open and
// fills it. Going back uses the same route: btnBack_Click rewinds the counters past the wanted
// page and lets NextStep come forward onto it. The caption of btnNext is shared state, since both
// button handlers read it to tell the last page. Set the connection and table name before showing.
const QString WizardModule = QStringLiteral("frmWizard");
// The client area at design size, in twips.
constexpr int WizardClientWidth = 9420, WizardClientHeight = 5640;

// The picture down the wizard's left side: a calm gradient with the wizard's own picture.
QPixmap wizardSplashPicture(QSize size)
{
    QPixmap pixmap(size);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient paper(0, 0, 0, size.height());
    paper.setColorAt(0, QColor(38, 56, 84));
    paper.setColorAt(1, QColor(92, 120, 158));
    p.fillRect(pixmap.rect(), paper);
    // The picture keeps 20 pixels free on each side and stops growing at 96. A width of 167 allows
    // 127, so 96 is used; a width of 40 or less gives no picture.
    const int picture = std::min(size.width() - 40, 96);
    if (picture > 0)
        p.drawPixmap((size.width() - picture) / 2, size.height() / 5, ImageList::picture(QStringLiteral("Wizard"), picture));
    QFont heading(QStringLiteral("Verdana"));
    heading.setPixelSize(15);
    heading.setBold(true);
    p.setFont(heading);
    p.setPen(Qt::white);
    p.drawText(QRect(8, size.height() / 5 + picture + 16, size.width() - 16, 60), Qt::AlignHCenter | Qt::TextWordWrap,
               QStringLiteral("Template\nAttributes"));
    return pixmap;
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

} // namespace

frmWizard::frmWizard(QWidget *parent) : QDialog(parent)
{
    buildControls();
    connectHandlers();
}

void frmWizard::buildControls()
{
    setModal(true);
    setSizeGripEnabled(true);
    resize(twipsToPixels(WizardClientWidth), twipsToPixels(WizardClientHeight));
    setMinimumSize(size());

    picSplash = new QLabel(this);
    picSplash->setObjectName(QStringLiteral("picSplash"));
    picSplash->setGeometry(twipsRect(75, 135, 2505, 4755));
    picSplash->setPixmap(wizardSplashPicture(picSplash->size()));
    // The frame is a sibling of the controls that appear inside it, not their parent. Hiding it
    // would leave them on screen, so NextStep shows and hides each page's controls one by one.
    frmWiz = new QGroupBox(QStringLiteral("Select a template:"), this);
    frmWiz->setObjectName(QStringLiteral("frmWiz"));
    frmWiz->setGeometry(twipsRect(2670, 150, 6630, 4740));
    QFont captionFont = frmWiz->font();
    captionFont.setBold(true);
    frmWiz->setFont(captionFont);
    // The frame's controls sit on the dialog at its design positions, drawn above the frame.
    txtAttrDesc = new QPlainTextEdit(this);
    txtAttrDesc->setObjectName(QStringLiteral("txtAttrDesc"));
    txtAttrDesc->setReadOnly(true);
    noTabStop(*txtAttrDesc);
    txtAttrDesc->setGeometry(twipsRect(2790, 465, 6345, 525));
    tvwTemplates = new KeyedTree(this);
    tvwTemplates->setObjectName(QStringLiteral("tvwTemplates"));
    tvwTemplates->setGeometry(twipsRect(2805, 1020, 6330, 3735));
    spdWiz = new SpreadGrid(this);
    spdWiz->setObjectName(QStringLiteral("spdWiz"));
    spdWiz->setGeometry(twipsRect(2790, 1020, 6285, 3255));
    spdWiz->setMaxCols(7);
    btnSelectAll = new QPushButton(QStringLiteral("Select &All"), this);
    btnSelectAll->setGeometry(twipsRect(2805, 4365, 1455, 375));
    btnSelectNone = new QPushButton(QStringLiteral("&Deselect All"), this);
    btnSelectNone->setGeometry(twipsRect(7665, 4395, 1455, 375));
    lnBevel = new QFrame(this);
    lnBevel->setFrameShape(QFrame::HLine);
    lnBevel->setFrameShadow(QFrame::Sunken);
    lnBevel->setGeometry(twipsToPixels(120), twipsToPixels(5040) - 1, twipsToPixels(9300 - 120), 3);
    btnHelp = new QPushButton(QStringLiteral("&Help"), this);
    btnHelp->setGeometry(twipsRect(105, 5160, 960, 345));
    btnBack = new QPushButton(QStringLiteral("< &Back"), this);
    btnBack->setGeometry(twipsRect(2670, 5160, 1440, 345));
    btnNext = new QPushButton(QStringLiteral("&Next >"), this);
    btnNext->setGeometry(twipsRect(4170, 5160, 1440, 345));
    btnNext->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Close"), this);
    btnCancel->setGeometry(twipsRect(7920, 5160, 1410, 345));
    for (QWidget *control : std::initializer_list<QWidget *>{txtAttrDesc, tvwTemplates, spdWiz, btnSelectAll,
                                                             btnSelectNone})
        control->raise();
    spdWiz->setVisible(false);
    btnSelectAll->setVisible(false);
    btnSelectNone->setVisible(false);
}

void frmWizard::connectHandlers()
{
    setHelpKey(*this, [this] { btnHelp_Click(); });
    connect(btnNext, &QPushButton::clicked, this, &frmWizard::btnNext_Click);
    connect(btnBack, &QPushButton::clicked, this, &frmWizard::btnBack_Click);
    connect(btnCancel, &QPushButton::clicked, this, &frmWizard::btnCancel_Click);
    connect(btnHelp, &QPushButton::clicked, this, &frmWizard::btnHelp_Click);
    connect(tvwTemplates, &KeyedTree::NodeClick, this, &frmWizard::tvwTemplates_NodeClick);
    connect(tvwTemplates, &KeyedTree::Click, this, &frmWizard::tvwTemplates_Click);
    connect(spdWiz, &SpreadGrid::Change, this, &frmWizard::spdWiz_Change);
    connect(spdWiz, &SpreadGrid::LeaveCell, this, &frmWizard::spdWiz_LeaveCell);
    connect(btnSelectAll, &QPushButton::clicked, this, &frmWizard::btnSelectAll_Click);
    connect(btnSelectNone, &QPushButton::clicked, this, &frmWizard::btnSelectNone_Click);
}

void frmWizard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The flag makes Form_Load run once per showing. It runs here and not in the constructor
    // because it reads the table name, which is filled in after construction.
    if (!m_loadedForShowing) {
        m_loadedForShowing = true;
        Form_Load();
    }
}

void frmWizard::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    m_loadedForShowing = false;
}

void frmWizard::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmWizard::Form_Load()
{
    // Step 1 has no page. It is the position before the template page, and the NextStep call at
    // the end turns it into 2.
    intCurrentStep = 1;
    setWindowTitle(QStringLiteral("Set Template Attributes For Table - ") + m_strSelectedTable);
    m_strSelectedTemplateFileName.clear();
    intTotalAttributes = 0;
    intCurrentAttribute = 1;
    btnNext->setText(QStringLiteral("&Next >"));
    // The layout base: the window never lays its controls out smaller than this.
    m_base.clear();
    for (QWidget *control : std::initializer_list<QWidget *>{frmWiz, txtAttrDesc, spdWiz, tvwTemplates, btnSelectAll,
                                                             btnSelectNone, lnBevel, btnHelp, btnBack, btnNext,
                                                             btnCancel})
        m_base.insert(control, control->geometry());
    m_baseSize = size();
    m_baseGridTwips = pixelsToTwips(spdWiz->width());
    NextStep();
}

// Outside step 4 the step number moves; within step 4 the attribute number moves and the step
// stays. With three column attributes the path is 2, 3, then 4 with attributes 1, 2 and 3. A page
// that may not open puts the step back, so pressing Next again repeats the same check.
void frmWizard::NextStep()
{
    WaitCursor busy;
    if (intCurrentStep != 4) {
        ++intCurrentStep;
    } else {
        // The total was loaded when the column page opened, so it belongs to the current template.
        // Step 5 has no page.
        if (intCurrentAttribute == intTotalAttributes)
            intCurrentStep = 5;
        ++intCurrentAttribute;
    }
    const QString &templateFile = m_strSelectedTemplateFileName;
    switch (intCurrentStep) {
    case 2:
        if (m_strSelectedTable.isEmpty()) {
            --intCurrentStep;
            WaitCursor arrow(Qt::ArrowCursor);
            MsgBox(QStringLiteral("You must select a table before you can continue"), vb::Information | vb::OKOnly);
            return;
        }
        btnBack->setEnabled(false);
        tvwTemplates->setVisible(true);
        spdWiz->setVisible(false);
        btnSelectAll->setVisible(false);
        btnSelectNone->setVisible(false);
        frmWiz->setTitle(QStringLiteral("Select a template:"));
        txtAttrDesc->setPlainText(QStringLiteral("< Click on a template to view a description >"));
        Step2_SelectTemplate();
        break;
    case 3:
        if (templateFile.isEmpty()) {
            --intCurrentStep;
            WaitCursor arrow(Qt::ArrowCursor);
            MsgBox(QStringLiteral("You must select a template before you can continue"), vb::Information | vb::OKOnly);
            return;
        }
        btnBack->setEnabled(true);
        // Entering step 3 starts the column attributes over; step 4 does not advance the number on
        // its first page, so it opens with attribute 1.
        intCurrentAttribute = 1;
        tvwTemplates->setVisible(false);
        // The grid must be visible before it is filled, because Resize_spdWiz limits the column
        // widths only in a visible grid.
        spdWiz->setVisible(true);
        btnSelectAll->setVisible(true);
        btnSelectNone->setVisible(true);
        frmWiz->setTitle(QStringLiteral("Set table attributes:"));
        if (gUIDataLayer->CountTableAttributes(templateFile) == 0) {
            // The nested call finds step 3 and raises it to 4. The return afterwards matters: that
            // call has already filled the page, and going on would overwrite it with an empty
            // table page.
            NextStep(); // no table attributes: straight on to the first column attribute
            return;
        }
        gUIDataLayer->SetDefaultAttributes(templateFile, m_strConnection, m_strSelectedTable);
        Step3_TableAttributes_Template(m_strSelectedTable, templateFile);
        // Without column attributes this is the last page. The template is marked as set up as
        // soon as the page opens, not when Finish is pressed; closing the window from here keeps
        // the mark.
        if (gUIDataLayer->CountColumnAttributes(templateFile) == 0) {
            btnNext->setText(QStringLiteral("&Finish"));
            gUIDataLayer->SetSelectedTemplateWizard(templateFile, m_strConnection, m_strSelectedTable);
        }
        break;
    case 4:
        // Step 3 sets the defaults only for a template that has table attributes; for the others
        // that was skipped, so it is done here, before the values are read.
        if (gUIDataLayer->CountTableAttributes(templateFile) == 0)
            gUIDataLayer->SetDefaultAttributes(templateFile, m_strConnection, m_strSelectedTable);
        LoadColumnAttributeList(templateFile);
        // Attribute numbers start at 1 and list positions at 0. The range test keeps at() inside
        // the list when the template has no column attributes.
        if (intCurrentAttribute >= 1 && intCurrentAttribute <= m_columnAttributes.size())
            Step4_ColumnAttributes_Template(m_strSelectedTable, m_columnAttributes.at(intCurrentAttribute - 1),
                                            templateFile);
        frmWiz->setTitle(QStringLiteral("Set column attribute:"));
        if (intCurrentAttribute == intTotalAttributes) {
            btnNext->setText(QStringLiteral("&Finish"));
            gUIDataLayer->SetSelectedTemplateWizard(templateFile, m_strConnection, m_strSelectedTable);
        }
        break;
    default:
        break;
    }
}

void frmWizard::btnNext_Click()
{
    guardHandler(QStringLiteral("btnNext_Click"), WizardModule, [&] {
        // Finish does not close the window; Form_Load returns to the template choice, where the
        // lamps are read anew. The test compares the full caption with its ampersand, so a new
        // caption has to be changed in every place that sets or tests it.
        if (btnNext->text() == QLatin1String("&Finish"))
            Form_Load();
        else
            NextStep();
    });
}

void frmWizard::btnBack_Click()
{
    guardHandler(QStringLiteral("btnBack_Click"), WizardModule, [&] {
        // No earlier page of a template is its last one, so the caption goes back to Next before
        // the move.
        if (btnNext->text() == QLatin1String("&Finish"))
            btnNext->setText(QStringLiteral("&Next >"));
        if (intCurrentStep == 4) {
            // NextStep adds one again, hence the 2: from attribute 3 the number drops to 1 and
            // comes out as 2. From attribute 1 the step itself goes back: 4 - 2 + 1 = 3 opens the
            // table page, while a template without table attributes needs 4 - 3 + 1 = 2, the
            // template page, since step 3 would only send the user forward again.
            if (intCurrentAttribute != 1)
                intCurrentAttribute -= 2;
            else
                intCurrentStep -= gUIDataLayer->CountTableAttributes(m_strSelectedTemplateFileName) != 0 ? 2 : 3;
        } else {
            intCurrentStep -= 2;
        }
        NextStep();
    });
}

void frmWizard::Step2_SelectTemplate()
{
    KeyedTree &tree = *tvwTemplates;
    tree.clearNodes();
    QString previousGroup;
    bool any = false;
    for (auto templates = gUIDataLayer->GetTemplatesWithAttributes(); !templates.eof(); templates.moveNext()) {
        any = true;
        const QString group = recordText(templates, QStringLiteral("TemplateGroup"));
        const QString file = recordText(templates, QStringLiteral("TemplateFileName"));
        const QString groupKey = QStringLiteral("FILEG-") + group;
        // A template without a group, or whose group came earlier, still finds its group node.
        if (group != previousGroup || !tree.contains(groupKey)) {
            if (!tree.contains(groupKey))
                tree.addNode(QString(), groupKey, group.isEmpty() ? QStringLiteral("(No group)") : group,
                             QStringLiteral("Templates"))
                    ->setExpanded(true);
        }
        previousGroup = group;
        // The lamp comes from the stored mark for this connection and table. Since the tree is
        // rebuilt on each visit, a template finished a moment ago shows its new state.
        const bool setUp = gUIDataLayer->CheckSelectedTemplateWizard(file, m_strConnection, m_strSelectedTable);
        QTreeWidgetItem *node = tree.addNode(groupKey, QStringLiteral("FILET-") + file,
                                             recordText(templates, QStringLiteral("TemplateName")),
                                             setUp ? QStringLiteral("LightOn") : QStringLiteral("LightOff"));
        if (file == m_strSelectedTemplateFileName) {
            tree.setSelectedNode(node);
        }
    }
    if (!any) {
        btnNext->setEnabled(false);
        const QString message = QStringLiteral("You have not selected any templates that need attributes to be set");
        // The tree cuts a line wider than itself; the description box above shows it whole.
        txtAttrDesc->setPlainText(message);
        tree.addNode(QString(), QStringLiteral("KMessage"), message, QString());
    }
}

void frmWizard::tvwTemplates_NodeClick(QTreeWidgetItem *Node)
{
    const QString key = KeyedTree::keyOf(Node);
    // Only template nodes change the choice; a click on a group leaves the earlier one in place.
    // The prefix has six characters, so FILET-a.tpl yields a.tpl.
    if (key.startsWith(QLatin1String("FILET-")))
        m_strSelectedTemplateFileName = key.mid(6);
}

void frmWizard::tvwTemplates_Click()
{
    guardHandler(QStringLiteral("tvwTemplates_Click"), WizardModule, [&] {
        if (tvwTemplates->topLevelItemCount() == 0)
            return;
        const QString key = KeyedTree::keyOf(tvwTemplates->selectedNode());
        const QString description = key.startsWith(QLatin1String("FILET-"))
            ? gUIDataLayer->GetTemplateDescription(key.mid(6))
            : QString();
        txtAttrDesc->setPlainText(description.isEmpty()
                                      ? QStringLiteral("There is no further information available on this template")
                                      : description);
    });
}

void frmWizard::LoadColumnAttributeList(const QString &TemplateFileName)
{
    m_columnAttributes.clear();
    for (auto attributes = gUIDataLayer->GetTemplateColumnAttributes(TemplateFileName); !attributes.eof();
         attributes.moveNext())
        m_columnAttributes << recordText(attributes, QStringLiteral("AttributeName"));
    // The count lives in a qint16, so it is capped at 32767: 40000 names would give 32767 and not
    // wrap to a negative number.
    intTotalAttributes = qint16(std::min<qsizetype>(m_columnAttributes.size(), 32767));
}

void frmWizard::btnCancel_Click()
{
    close();
}

void frmWizard::btnHelp_Click()
{
    guardHandler(QStringLiteral("btnHelp_Click"), WizardModule, [&] { ShowHelpFile(gHelpFile, WizardHelpContext); });
}

void frmWizard::Form_Resize()
{
    // Resize events also arrive before the first Form_Load, when there is no base to grow from.
    if (m_base.isEmpty())
        return;
    // Growth is measured from the base and not from the last size, so repeated resizing adds no
    // drift. A base width of 628 in a window of 728 gives dW = 100.
    const int dW = std::max(0, width() - m_baseSize.width());
    const int dH = std::max(0, height() - m_baseSize.height());
    auto grow = [&](QWidget *control, int byW, int byH) {
        const QRect base = m_base.value(control);
        control->setGeometry(base.x(), base.y(), base.width() + byW, base.height() + byH);
    };
    grow(frmWiz, dW, dH);
    grow(txtAttrDesc, dW, 0);
    grow(spdWiz, dW, dH);
    Resize_spdWiz();
    grow(tvwTemplates, dW, dH);
    const int selectTop = m_base.value(btnSelectAll).top() + dH;
    btnSelectAll->move(m_base.value(btnSelectAll).left(), selectTop);
    // QRect::right() is left + width - 1, so 1 is added to get the true edge. The button lines up
    // with the grid, which must have its new geometry by now.
    btnSelectNone->move(spdWiz->geometry().right() + 1 - btnSelectNone->width(), selectTop);
    const QRect bevel = m_base.value(lnBevel);
    lnBevel->setGeometry(bevel.x(), bevel.y() + dH, bevel.width() + dW, bevel.height());
    const int buttonTop = m_base.value(btnHelp).top() + dH;
    for (QPushButton *button : {btnHelp, btnBack, btnNext})
        button->move(m_base.value(button).left(), buttonTop);
    btnCancel->move(lnBevel->geometry().right() + 1 - btnCancel->width(), buttonTop);
}
