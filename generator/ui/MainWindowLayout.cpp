// The main window's layout: the places at load and the resize rules that move and stretch the
// controls from the values recorded at load.
#include "generator/ui/MainWindowLayout.h"

#include <algorithm>
#include <cmath>

namespace MainWindowLayout {

namespace {

// Computes the rectangle of every main window control for a given client size, starting from the
// rectangles recorded at load. A lookup table ties each page's controls to their frame, and
// controls on a page are placed relative to that frame. One placement object holds the load values
// and a working copy, which the resize rules change step by step. The window's own controls go
// first, because the frames take their height from the navigation tree, and the pages last,
// because they read the finished frame sizes. The result is a map by control name; no widget is
// touched here.
int whole(double value)
{
    // With the default rounding mode 952.5 becomes 952 and 953.5 becomes 954.
    return int(std::nearbyint(value)); // halves to even
}

// Maps a control to the frame it stands on. Controls placed directly on the window are not listed.
// A new page control has to be added here as well as in atLoad, or rightMargin cannot find its
// frame.
const QHash<QString, QString> &pageOf()
{
    static const QHash<QString, QString> pages = [] {
        QHash<QString, QString> map;
        const QList<QPair<QString, QStringList>> frames = {
            {"frmTables", {"lblFilter", "txtTableNameFilter", "cmdApplyFilter", "lblTableConnection", "tvwTables",
                           "btnTableAll", "btnQuery", "btnDeleteQuery", "btnTableNone"}},
            {"frmTemplates", {"txtTemplateDesc", "tvwTemplates", "btnTemplateAll", "btnReloadTemplates", "btnTemplateNone"}},
            {"frmProperties", {"txtPropDesc", "spdProperties", "btnPropertyAdd", "lblRequiredProperty"}},
            {"frmEditAttr", {"txtEditAttrDesc", "spdEditAttr", "btnAddAttr"}},
            {"frmAttributes", {"txtAttrDesc", "spdAttr"}},
            {"frmCodeMap", {"txtCodeMapDesc", "spdCodeMap", "btnCodeMapEdit", "btnCodeMapAttribute"}},
            {"frmRelationships", {"spdRelationships", "btnNewRelationship", "lblRelationshipConnection", "lblRelationshipTable"}},
            {"frmValidators", {"spdValidators", "btnNewValidator", "lblValidatorConnection", "lblValidatorTable"}},
            {"frmParameters", {"spdParameters", "lblParameterConnection", "lblParameterTable"}},
            {"frmColumns", {"spdColumns", "lblColumnConnection", "lblColumnTable"}},
            {"frmConnections", {"spdConnections", "btnNewConnection"}},
            {"frmErrors", {"spdErrors"}},
            {"frmIntro", {"imgIntro"}},
            {"frmProject", {"Label2", "lblProjectName", "linProject1", "Label3", "txtDescription", "linProject2",
                            "lblExtractDateHead", "lblExtractDate", "lblGenDateHead", "lblGenDate", "linProject3",
                            "btnDeleteProject"}},
            {"frmDeploy", {"Label9", "optDeploy0", "optDeploy1", "optDeploy2", "optDeploy3", "txtDeploymentDir1",
                           "txtDeploymentDir2", "txtDeploymentDir3", "txtDeploymentDir4", "btnDeploymentDir1",
                           "btnDeploymentDir2", "btnDeploymentDir3", "btnDeploymentDir4"}},
        };
        // Turns the frame-to-controls list round, so that a lookup by control name needs no
        // search.
        for (const auto &frame : frames)
            for (const QString &control : frame.second)
                map.insert(control, frame.first);
        return map;
    }();
    return pages;
}

} // namespace

// Each name here gets a load rectangle in atLoad and is resized in frames(), so a new page frame
// needs an entry.
const QStringList &frameNames()
{
    static const QStringList names = {"frmAttributes", "frmTables", "frmTemplates", "frmProperties", "frmProject",
                                      "frmIntro", "frmErrors", "frmDeploy", "frmCodeMap", "frmEditAttr",
                                      "frmConnections", "frmRelationships", "frmValidators", "frmParameters",
                                      "frmColumns"};
    return names;
}

// A control without a page, or an unknown name, gives an empty text.
QString frameOf(const QString &control)
{
    return pageOf().value(control);
}

// The table is built on the first call and then shared. Window controls and frames are measured
// from the client area, page controls from their frame's corner. All sizes passed to this layout
// must use the same unit as these numbers.
const QHash<QString, QRect> &atLoad()
{
    static const QHash<QString, QRect> rects = [] {
        QHash<QString, QRect> r;
        auto put = [&r](const char *name, int left, int top, int width, int height) {
            r.insert(QString::fromLatin1(name), QRect(left, top, width, height));
        };
        // Takes the two x positions of a line and stores a rectangle of height 0: linProject1 from
        // 285 to 6870 has width 6585.
        auto line = [&r](const char *name, int x1, int y, int x2) {
            r.insert(QString::fromLatin1(name), QRect(x1, y, x2 - x1, 0));
        };
        put("picLogo", -30, -30, 11070, 915);
        put("cmdProject", 195, 1080, 3300, 315);
        put("btnNewProject", 195, 1470, 3300, 375);
        put("tvwMain", 180, 1905, 3300, 3855);
        // The handle that widens the navigation tree, in the gap between the tree and the pages.
        put("szrNavTree", 3480, 1905, 180, 3855);
        put("btnExtract", 180, 5910, 5190, 555);
        put("btnGo", 5595, 5910, 5190, 555);
        put("btnHelp", 180, 6585, 960, 420);
        put("btnSettings", 1245, 6585, 1035, 420);
        put("btnExit", 3930, 6570, 3015, 495);
        put("btnAbout", 9840, 6585, 915, 420);
        // All page frames lie on the same rectangle, with their right edge at 3660 + 7020 = 10680.
        for (const QString &frame : frameNames())
            r.insert(frame, QRect(3660, 990, 7020, 4830));

        put("lblFilter", 240, 330, 1575, 315);
        put("txtTableNameFilter", 1800, 300, 3480, 315);
        put("cmdApplyFilter", 5370, 300, 1455, 375);
        put("lblTableConnection", 0, 540, 1335, 225);
        put("tvwTables", 210, 735, 6600, 3465);
        put("btnTableAll", 225, 4320, 1455, 375);
        put("btnQuery", 2040, 4320, 1455, 375);
        put("btnDeleteQuery", 3720, 4320, 1455, 375);
        put("btnTableNone", 5370, 4320, 1455, 375);
        put("txtTemplateDesc", 120, 225, 6810, 555);
        put("tvwTemplates", 105, 810, 6840, 3450);
        put("btnTemplateAll", 120, 4365, 1455, 375);
        put("btnReloadTemplates", 2715, 4365, 1575, 375);
        put("btnTemplateNone", 5490, 4350, 1455, 375);
        put("txtPropDesc", 135, 255, 6765, 450);
        put("spdProperties", 135, 735, 6765, 3345);
        put("btnPropertyAdd", 2745, 4170, 1635, 345);
        put("lblRequiredProperty", 120, 4530, 3150, 225);
        put("txtEditAttrDesc", 105, 270, 6795, 525);
        put("spdEditAttr", 105, 855, 6795, 3345);
        put("btnAddAttr", 2595, 4290, 2100, 360);
        put("txtAttrDesc", 165, 270, 6735, 450);
        put("spdAttr", 150, 810, 6780, 3870);
        put("txtCodeMapDesc", 135, 240, 6795, 465);
        put("spdCodeMap", 165, 765, 6780, 3495);
        put("btnCodeMapEdit", 180, 4365, 1350, 330);
        put("btnCodeMapAttribute", 5190, 4395, 1725, 330);
        put("spdRelationships", 195, 300, 6615, 3855);
        put("btnNewRelationship", 2640, 4320, 1755, 345);
        put("lblRelationshipConnection", 600, 4305, 930, 285);
        put("lblRelationshipTable", 5430, 4320, 930, 285);
        put("spdValidators", 195, 300, 6615, 3855);
        put("btnNewValidator", 2640, 4320, 1755, 345);
        put("lblValidatorConnection", 585, 4305, 930, 285);
        put("lblValidatorTable", 5430, 4320, 930, 285);
        put("spdParameters", 195, 300, 6615, 4335);
        put("lblParameterConnection", 3120, 150, 930, 285);
        put("lblParameterTable", 6360, 150, 930, 285);
        put("spdColumns", 195, 300, 6615, 4335);
        put("lblColumnConnection", 3120, 150, 930, 285);
        put("lblColumnTable", 6360, 150, 930, 285);
        put("spdConnections", 165, 345, 6615, 3855);
        put("btnNewConnection", 2640, 4320, 1755, 345);
        put("spdErrors", 165, 345, 6615, 4335);
        put("imgIntro", 0, 0, 6990, 4770);

        put("Label2", 270, 315, 1500, 255);
        put("lblProjectName", 1830, 240, 5055, 390);
        line("linProject1", 285, 615, 6870);
        put("Label3", 270, 690, 2175, 240);
        put("txtDescription", 255, 960, 6495, 2235);
        line("linProject2", 270, 3315, 6855);
        put("lblExtractDateHead", 270, 3390, 2535, 300);
        put("lblExtractDate", 2820, 3420, 3675, 330);
        put("lblGenDateHead", 270, 3735, 2370, 285);
        put("lblGenDate", 2820, 3765, 3405, 240);
        line("linProject3", 240, 4050, 6870);
        put("btnDeleteProject", 2040, 4260, 3090, 345);

        put("Label9", 270, 450, 3990, 270);
        const int tops[] = {840, 1595, 2335, 3075};
        const int boxTops[] = {855, 1595, 2340, 3075};
        const int buttonTops[] = {855, 1595, 2335, 3075};
        // The option buttons are numbered from 0, the text boxes and browse buttons from 1: the
        // first pass places optDeploy0, txtDeploymentDir1 and btnDeploymentDir1.
        for (int i = 0; i < 4; ++i) {
            r.insert(QStringLiteral("optDeploy%1").arg(i), QRect(285, tops[i], 270, 345));
            r.insert(QStringLiteral("txtDeploymentDir%1").arg(i + 1), QRect(600, boxTops[i], 4830, 345));
            r.insert(QStringLiteral("btnDeploymentDir%1").arg(i + 1), QRect(5550, buttonTops[i], 1305, 360));
        }
        return r;
    }();
    return rects;
}

// An unknown name gives 0, the width of a default rectangle.
int gridLoadWidth(const QString &grid)
{
    return atLoad().value(grid).width();
}

QSize openingClientSize(QSize savedClient, QSize room)
{
    const QSize load(LoadClientWidth, LoadClientHeight);
    // A saved size counts only when both its width and its height are above zero.
    QSize wanted = savedClient.isEmpty() ? QSize(OpeningClientWidth, OpeningClientHeight) : savedClient;
    if (!room.isEmpty())
        wanted = wanted.boundedTo(room);
    // Applied last, so the load size wins even over a smaller room: the layout rules have no
    // smaller form.
    return wanted.expandedTo(load);
}

// The tree may take at most the width the window has gained. The frames give up what the tree
// takes, so this limit keeps them at least as wide as at load.
int maxNavTreeExtra(QSize client, QSize loadClient)
{
    return std::max(0, client.width() - loadClient.width());
}

namespace {

// The rectangles being placed for one client size, with the values recorded at load and the
// helpers the resize rules share.
struct Placement
{
    // load stays as recorded, while r starts as a copy and receives the new places. Computing from
    // load keeps one resize from building on the rounding of another.
    const QHash<QString, QRect> &load;
    QHash<QString, QRect> r;
    // W0 and H0 are the client size at load, W and H the size being laid out, dW and dH the growth
    // between them, which forClientSize keeps at zero or more.
    int W0, H0, W, H, dW, dH;

    // The name must be in the table, for L as for R: the iterator is used without a test for a
    // missing entry.
    const QRect &L(const char *name) const { return load.find(QString::fromLatin1(name)).value(); }
    // Returns a reference into r, so changes through it take effect at once. The rules hold
    // several such references together, which works because they add no entries to the map.
    QRect &R(const char *name) { return r.find(QString::fromLatin1(name)).value(); }
    // The gap at load between the control's right edge and its frame's: for spdProperties 7020 -
    // 135 - 6765 = 120. The control must be listed in pageOf.
    int rightMargin(const char *control) const
    {
        return L(frameOf(QString::fromLatin1(control)).toLatin1().constData()).width() - L(control).left()
            - L(control).width();
    }
    // FW and FH give the frame's new size, not the one at load, so they are useful only after
    // frames() has run.
    int FW(const char *frame) { return R(frame).width(); }
    int FH(const char *frame) { return R(frame).height(); }
    // Uses the control's present width, so any change of width has to come first. For
    // btnDeleteProject in a frame 7020 wide, left becomes 3510 - 1545 = 1965.
    void centre(const char *control, const char *frame)
    {
        R(control).moveLeft(whole(FW(frame) / 2.0 - R(control).width() / 2.0));
    }
    // A grid page's grid stretched to its frame; returns its width.
    int grid(const char *name)
    {
        const QByteArray frame = frameOf(QString::fromLatin1(name)).toLatin1();
        QRect &g = R(name);
        // Left edge and right margin stay as at load: with a frame 8000 wide, spdProperties gets
        // 8000 - 120 - 135 = 7745.
        g.setWidth(FW(frame.constData()) - rightMargin(name) - g.left());
        g.setHeight(L(name).height() + dH);
        return g.width();
    }
    void down(const char *name) { R(name).moveTop(L(name).top() + dH); }

    void windowControls(int treeExtra);
    void frames(int treeExtra);
    void tablesPage();
    void templatesPage();
    void projectPage();
    void gridPages();
};

void Placement::windowControls(int treeExtra)
{
    // The distances of the two large buttons from the window's middle at load. Keeping them makes
    // both buttons grow while the gap between them stays centred.
    const int extractGap = whole(W0 / 2.0 - (L("btnExtract").left() + L("btnExtract").width()));
    const int generateOffset = whole(L("btnGo").left() - W0 / 2.0);
    R("tvwMain").setHeight(L("tvwMain").height() + dH);
    R("szrNavTree").setHeight(R("tvwMain").height());
    for (const char *name : {"cmdProject", "btnNewProject", "tvwMain"})
        R(name).setWidth(L(name).width() + treeExtra);
    // The handle moves by what the tree gains in width and so stays at its right edge.
    R("szrNavTree").moveLeft(L("szrNavTree").left() + treeExtra);
    for (const char *name : {"btnExtract", "btnGo"})
        R(name).moveTop(L("btnExtract").top() + dH);
    // All three take btnHelp's load top, so btnExit, recorded at 6570, lines up with the others at
    // 6585.
    for (const char *name : {"btnHelp", "btnExit", "btnAbout"})
        R(name).moveTop(L("btnHelp").top() + dH);
    R("btnSettings").moveTop(L("btnSettings").top() + dH);
    R("btnAbout").moveLeft(L("btnAbout").left() + dW);
    // The width grows in proportion to the window; the product is formed in 64 bits so that it
    // cannot overflow an int. The centring below needs this new width.
    R("btnExit").setWidth(int(qint64(L("btnExit").width()) * W / W0));
    R("btnExit").moveLeft(whole(W / 2.0 - R("btnExit").width() / 2.0));
    R("btnGo").moveLeft(whole(W / 2.0 + generateOffset));
    // Stretches btnGo to the right edge of btnAbout, 10755 + dW, so both buttons must have been
    // moved before.
    R("btnGo").setWidth(R("btnAbout").left() + R("btnAbout").width() - R("btnGo").left());
    // The left edge stays, and the right edge keeps its load distance from the middle.
    R("btnExtract").setWidth(whole(W / 2.0 - extractGap) - R("btnExtract").left());
    // The banner starts left of the window's edge; it reaches past the right edge too, so that no
    // strip of the background shows beside it.
    R("picLogo").setWidth(std::max(L("picLogo").width(), W - L("picLogo").left()));
}

void Placement::frames(int treeExtra)
{
    const int frameRightMargin = W0 - (L("frmTables").left() + L("frmTables").width());
    for (const QString &frame : frameNames()) {
        QRect &f = r[frame];
        f.moveLeft(load.value(frame).left() + treeExtra);
        // The right margin to the window stays fixed. A treeExtra of 300 moves the left edge to
        // 3960 and takes 300 from the width.
        f.setWidth(W - frameRightMargin - f.left());
        // At load height this gives 3855 + 975 = 4830, the recorded frame height. It relies on
        // windowControls having set the tree's height.
        f.setHeight(R("tvwMain").height() + 975);
    }
    R("imgIntro").setWidth(FW("frmIntro") - 30);
    R("imgIntro").setHeight(FH("frmIntro") - 60);

    // Deployment rows follow the margins of row 1.
    const int browseMargin = rightMargin("btnDeploymentDir1");
    // The buttons keep their width and move, while the boxes keep their left edge and stretch: the
    // margin is 7020 - 600 - 4830 = 1590, so a frame 8000 wide gives boxes of 5810.
    const int boxMargin = rightMargin("txtDeploymentDir1");
    for (int i = 1; i <= 4; ++i) {
        QRect &button = r[QStringLiteral("btnDeploymentDir%1").arg(i)];
        button.moveLeft(FW("frmDeploy") - browseMargin - button.width());
        QRect &box = r[QStringLiteral("txtDeploymentDir%1").arg(i)];
        box.setWidth(FW("frmDeploy") - boxMargin - box.left());
    }
}

void Placement::tablesPage()
{
    QRect &tables = R("tvwTables");
    tables.setHeight(L("tvwTables").height() + dH);
    tables.setWidth(FW("frmTables") - rightMargin("tvwTables") - tables.left());
    // The row of buttons hangs 120 below the tree, at load height 735 + 3465 + 120 = 4320, so the
    // tree's height has to be set first.
    for (const char *name : {"btnTableAll", "btnQuery", "btnDeleteQuery", "btnTableNone"})
        R(name).moveTop(tables.top() + tables.height() + 120);
    for (const char *name : {"btnTableNone", "cmdApplyFilter"})
        R(name).moveLeft(tables.left() + tables.width() - R(name).width());
    // Spreads the two middle buttons evenly between the centres of the outer ones, after
    // btnTableNone has moved. At load size a is 952 and b is 6082, so step is 1710 and btnQuery
    // starts at 952 + 1710 - 727.5 = 1934.5, rounded to 1934.
    const int a = whole(R("btnTableAll").left() + R("btnTableAll").width() / 2.0);
    const int b = whole(R("btnTableNone").left() + R("btnTableNone").width() / 2.0);
    const double step = (b - a) / 3.0;
    R("btnQuery").moveLeft(whole(a + step - R("btnQuery").width() / 2.0));
    R("btnDeleteQuery").moveLeft(whole(a + 2 * step - R("btnDeleteQuery").width() / 2.0));
    R("txtTableNameFilter").setWidth(FW("frmTables") - rightMargin("txtTableNameFilter") - R("txtTableNameFilter").left());
}

void Placement::templatesPage()
{
    // Templates page: the tree takes the tables tree's load height.
    QRect &templates = R("tvwTemplates");
    const int templatesMargin = rightMargin("tvwTemplates");
    templates.setHeight(L("tvwTables").height() + dH);
    templates.setWidth(FW("frmTemplates") - templatesMargin - templates.left());
    // Takes the tree's margin instead of its own, so that the description ends at the same right
    // edge as the tree.
    R("txtTemplateDesc").setWidth(FW("frmTemplates") - templatesMargin - R("txtTemplateDesc").left());
    // At load height the buttons stand at 810 + 3465 + 90 = 4365, which also brings
    // btnTemplateNone, recorded at 4350, into line.
    for (const char *name : {"btnTemplateAll", "btnReloadTemplates", "btnTemplateNone"})
        R(name).moveTop(templates.top() + templates.height() + 90);
    centre("btnReloadTemplates", "frmTemplates");
    R("btnTemplateNone").moveLeft(templates.left() + templates.width() - R("btnTemplateNone").width());
}

void Placement::projectPage()
{
    for (const char *name : {"linProject1", "linProject2", "linProject3"})
        R(name).setRight(FW("frmProject") - 165 - 1); // QRect's right is left + width - 1
    QRect &description = R("txtDescription");
    description.setWidth(FW("frmProject") - 165 - description.left());
    // The description takes all the added height, and everything below it therefore moves down by
    // the same dH.
    description.setHeight(L("txtDescription").height() + dH);
    R("linProject2").moveTop(L("linProject2").top() + dH);
    R("linProject3").moveTop(L("linProject3").top() + dH);
    // Heading and value both take the value's load top, so the heading recorded at 3390 moves to
    // 3420 even without growth.
    for (const char *name : {"lblExtractDateHead", "lblExtractDate"})
        R(name).moveTop(L("lblExtractDate").top() + dH);
    for (const char *name : {"lblGenDateHead", "lblGenDate"})
        R(name).moveTop(L("lblGenDate").top() + dH);
    R("btnDeleteProject").moveTop(L("btnDeleteProject").top() + dH);
    centre("btnDeleteProject", "frmProject");
}

void Placement::gridPages()
{
    // Schema errors and connections pages.
    QRect &errors = R("spdErrors");
    // The fixed margins reproduce the load size: 4830 - 345 - 150 = 4335 high and 7020 - 165 - 240
    // = 6615 wide.
    errors.setHeight(FH("frmErrors") - errors.top() - 150);
    errors.setWidth(FW("frmErrors") - errors.left() - 240);
    QRect &connections = R("spdConnections");
    // Leaves 630 below the grid for the button: at load height the grid is 3855 high and the
    // button lands at 345 + 3855 + 120 = 4320.
    connections.setHeight(FH("frmConnections") - connections.top() - 630);
    connections.setWidth(FW("frmConnections") - connections.left() - 240);
    R("btnNewConnection").moveTop(connections.top() + connections.height() + 120);
    centre("btnNewConnection", "frmConnections");

    // The remaining grid pages.
    R("txtEditAttrDesc").setWidth(grid("spdEditAttr"));
    down("btnAddAttr");
    centre("btnAddAttr", "frmEditAttr");
    R("txtPropDesc").setWidth(grid("spdProperties"));
    down("btnPropertyAdd");
    centre("btnPropertyAdd", "frmProperties");
    down("lblRequiredProperty");
    R("txtAttrDesc").setWidth(grid("spdAttr"));
    R("txtCodeMapDesc").setWidth(grid("spdCodeMap"));
    R("btnCodeMapEdit").moveTop(L("btnCodeMapEdit").top() + dH);
    // Uses btnCodeMapEdit's load top, so both buttons stand on one line although this one was
    // recorded 30 lower.
    R("btnCodeMapAttribute").moveTop(L("btnCodeMapEdit").top() + dH);
    R("btnCodeMapAttribute").moveLeft(R("spdCodeMap").left() + R("spdCodeMap").width() - R("btnCodeMapAttribute").width());
    // These pages have no description text to match, so the returned width is not used.
    grid("spdRelationships");
    down("btnNewRelationship");
    centre("btnNewRelationship", "frmRelationships");
    grid("spdValidators");
    down("btnNewValidator");
    centre("btnNewValidator", "frmValidators");
    grid("spdParameters");
    grid("spdColumns");
}

} // namespace

// The map holds every name from atLoad; a control that no rule moves, such as lblFilter, keeps its
// load rectangle.
QHash<QString, QRect> forClientSize(QSize client, QSize loadClient, int navTreeExtra)
{
    const QHash<QString, QRect> &load = atLoad();
    const int W0 = loadClient.width(), H0 = loadClient.height();
    // A client smaller than at load is laid out at the load size, so its controls can reach past
    // the window's edge.
    const int W = std::max(client.width(), W0), H = std::max(client.height(), H0);
    // The values follow the order of Placement's fields: the first load is bound as a reference,
    // the second is copied into r.
    Placement place{load, load, W0, H0, W, H, W - W0, H - H0};
    // The window's controls first, then the page frames, then the frames' contents.
    const int treeExtra = std::clamp(navTreeExtra, 0, maxNavTreeExtra(client, loadClient));
    place.windowControls(treeExtra);
    place.frames(treeExtra);
    place.tablesPage();
    place.templatesPage();
    place.projectPage();
    place.gridPages();
    return place.r;
}

} // namespace MainWindowLayout
