// The library frame: controls created by ProgID from a host that knows only the names, the
// entry points, the enumerations a host can read, and the about box.
#include "comctl/frmAbout.h"
#include "platform/com/ComError.h"
#include "platform/com/ComRegistry.h"
#include "platform/forms/Seams.h"

#include <QLabel>
#include <QLibrary>
#include <QMetaEnum>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

TEST(ComCtlLibrary, HostCreatesAndDrivesEachControlKnowingOnlyItsProgID)
{
    // The controls are reached through the registry and Qt's meta-object system alone; no
    // control's header is included here. QLibrary's destructor does not unload, so the code stays
    // mapped for the tests that follow.
    QLibrary library(QStringLiteral("qfComCtl"));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();

    struct Case { const char *progId, *property; QVariant value; };
    const Case cases[] = {
        {"qfComCtl.qfSizer", "Size", 120.0f},
        {"qfComCtl.qfScrollBar", "Max", 9},
        {"qfComCtl.qfSimpleCombo", "Text", "chosen"},
        {"qfComCtl.qfButton", "Caption", "&Go"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.progId);
        auto object = ComRegistry::createObject(QString::fromLatin1(c.progId));
        ASSERT_TRUE(object);
        auto *widget = qobject_cast<QWidget *>(object.get());
        ASSERT_TRUE(widget);
        const QMetaObject *meta = object->metaObject();
        // A class without this entry gives index -1 and a null value, which EXPECT_STREQ reports
        // as a mismatch instead of reading through it.
        EXPECT_STREQ(meta->classInfo(meta->indexOfClassInfo("ProgID")).value(), c.progId);
        // setProperty() returns false for a name the class does not declare, even though it then
        // stores a dynamic property. Without this check the comparison below would pass on that
        // stored value.
        ASSERT_TRUE(object->setProperty(c.property, c.value));
        EXPECT_EQ(object->property(c.property).toString(), c.value.toString());
    }

    // Members and events reached by name, as a dispatch host would.
    auto bar = ComRegistry::createObject("qfComCtl.qfScrollBar");
    // The spy is attached before both assignments, so the count of 1 also shows that raising Max
    // alone fires no Change. Max goes first to make 4 a value within the range.
    QSignalSpy change(bar.get(), SIGNAL(Change()));
    bar->setProperty("Max", 10);
    bar->setProperty("Value", 4);
    EXPECT_EQ(bar->property("Value").toInt(), 4);
    EXPECT_EQ(change.count(), 1);
    auto sizer = ComRegistry::createObject("QFCOMCTL.QFSIZER"); // ProgIDs ignore case
    // The lookup wants the normalised signature, without spaces, and gives -1 when there is no
    // match.
    EXPECT_GE(sizer->metaObject()->indexOfMethod("DrawSizerLine(float,float)"), 0);
    EXPECT_GE(sizer->metaObject()->indexOfSignal("Moved(float,float)"), 0);
}

TEST(ComCtlLibrary, UnknownProgIDFailsAsACOMHostWould)
{
    try {
        ComRegistry::createObject("qfComCtl.qfSlider");
        // FAIL() records the failure and returns from the test; it does not reach the handler
        // below.
        FAIL() << "created an unknown class";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), 429);
    }
}

TEST(ComCtlLibrary, EntryPointsUnregisterRegisterAndTellWhetherItMayUnload)
{
    QLibrary library(QStringLiteral("qfComCtl"));
    ASSERT_TRUE(library.load());
    using EntryPoint = int (*)();
    auto unregisterServer = reinterpret_cast<EntryPoint>(library.resolve("DllUnregisterServer"));
    auto registerServer = reinterpret_cast<EntryPoint>(library.resolve("DllRegisterServer"));
    auto canUnload = reinterpret_cast<EntryPoint>(library.resolve("DllCanUnloadNow"));
    // resolve() gives null for a name the library does not export, so all three are checked before
    // the first call.
    ASSERT_TRUE(unregisterServer && registerServer && canUnload);

    // 0 means the library may unload and 1 that an object is still alive. This first call
    // therefore relies on earlier tests having destroyed their controls.
    EXPECT_EQ(canUnload(), 0);
    {
        auto button = ComRegistry::createObject("qfComCtl.qfButton");
        EXPECT_EQ(canUnload(), 1);
    }
    EXPECT_EQ(canUnload(), 0);
    // The checks between unregistering and registering again are not fatal, so a failure there
    // still reaches registerServer() and leaves the classes available to later tests.
    EXPECT_EQ(unregisterServer(), 0);
    EXPECT_FALSE(ComRegistry::isRegistered("qfComCtl.qfSizer"));
    EXPECT_EQ(registerServer(), 0);
    EXPECT_TRUE(ComRegistry::isRegistered("qfComCtl.qfSizer"));
}

TEST(ComCtlLibrary, EnumerationsCarryTheDrawingValues)
{
    struct Case { const char *enumeration, *member; int value; };
    const Case cases[] = {
        {"qfTextAlignment", "qfTextBottomMiddle", 41},
        {"qfBorderStyleEnum", "qfBorderBump", 9},
        {"qfBorderStyleEnum", "qfBorderSunkenSoft", 2},
        {"qfBorderPositionEnum", "qfBorderPositionBottom", 8},
        {"qfPictureAlignment", "qfPictureBottomLeft", 8},
        {"qfButtonStyle", "qfButtonSoft", 2},
        {"qfOrientationEnum", "qfOrientationHorizontal", 1},
    };
    auto sizer = ComRegistry::createObject("qfComCtl.qfSizer");
    auto button = ComRegistry::createObject("qfComCtl.qfButton");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        // Enumerations are found through the properties that use them, on either of the two
        // controls. The search does not stop at the first match, and an enumeration no property
        // uses leaves this invalid.
        QMetaEnum found;
        for (const QMetaObject *meta : {sizer->metaObject(), button->metaObject()})
            for (int i = 0; i < meta->propertyCount(); ++i)
                if (meta->property(i).isEnumType() && QByteArray(meta->property(i).enumerator().name()) == c.enumeration)
                    found = meta->property(i).enumerator();
        ASSERT_TRUE(found.isValid());
        EXPECT_EQ(found.keyToValue(c.member), c.value);
    }
}

TEST(ComCtlLibrary, AboutBoxShowsTheVersionAndCloseEndsIt)
{
    QString version, title;
    // Neither Accepted nor Rejected has this value, so the final check also proves that the runner
    // was called.
    int result = -1;
    // The runner holds references to the locals above, so it must be taken out again before the
    // test returns.
    seams::setModalRunner([&](QDialog &dialog) {
        auto &about = static_cast<frmAbout &>(dialog);
        version = about.lblVersion->text();
        title = about.windowTitle();
        // Queued before exec(), which blocks: the click is delivered once the dialog's own event
        // loop runs.
        QTimer::singleShot(0, about.cmdClose, &QPushButton::click);
        result = dialog.exec();
        return result;
    });
    auto button = ComRegistry::createObject("qfComCtl.qfButton");
    QMetaObject::invokeMethod(button.get(), "AboutBox");
    seams::setModalRunner(nullptr);
    EXPECT_EQ(title, "About");
    EXPECT_EQ(version, "Version 1.1.0");
    EXPECT_EQ(result, QDialog::Rejected);
}
