// The error trail and the standard error box; the ProgID registry's refusal.
#include "platform/com/ComError.h"
#include "platform/com/ComRegistry.h"

#include <gtest/gtest.h>

#include <stdexcept>

// These tests pin the three things a ComError carries, its number, source and description, as it
// passes through withTrail and into the text of the error box. The registry test follows an object
// from its registered factory to createObject, and then the refusal for a ProgID nobody
// registered.
TEST(ComError, TrailGrowsAtEachNamedBoundary)
{
    try {
        withTrail("UIDataLayer.GetProjects", [] {
            // The inner boundary adds its name first, so the source reads outwards from the throw:
            // "Provider", then the inner name, then the outer one, each after a space.
            withTrail("modKavoGenGeneral.KavoGenGetRecordSet",
                      [] { throw ComError(3021, "Provider", "No current record."); });
        });
        FAIL() << "no error";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), 3021);
        EXPECT_EQ(e.source(), "Provider modKavoGenGeneral.KavoGenGetRecordSet UIDataLayer.GetProjects");
        EXPECT_EQ(e.description(), "No current record.");
    }
}

TEST(ComError, ForeignExceptionsBecomeErrors)
{
    try {
        // The exception brings no source of its own, so the trail starts at "Kavogen", and its
        // what() text becomes the description.
        withTrail("Mod.Proc", [] { throw std::runtime_error("disk on fire"); });
        FAIL() << "no error";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), vbErr::Unspecified);
        EXPECT_EQ(e.source(), "Kavogen Mod.Proc");
        EXPECT_EQ(e.description(), "disk on fire");
    }
}

TEST(ComError, FormatsTheErrorBox)
{
    const ComError e(13, "Kavogen frmMain.Foo", "Type mismatch");
    EXPECT_EQ(errorBoxText("btnGo_Click", "frmMain", e),
              "An Error Has Occurred:\r\n\r\nFunction: btnGo_Click\r\nModule: frmMain\r\nError Number: 13\r\n"
              "Error Source: Kavogen frmMain.Foo\r\nError Description: Type mismatch");
    EXPECT_EQ(ComError::standard(9).description(), "Subscript out of range");
}

TEST(ComRegistry, CreatesRegisteredClassesAndRefusesOthers)
{
    ComRegistry::registerClass("Test.Thing", [] {
        auto o = std::make_unique<QObject>();
        o->setObjectName("thing");
        return o;
    });
    EXPECT_EQ(ComRegistry::createObject("test.thing")->objectName(), "thing");
    try {
        ComRegistry::createObject("Test.Missing");
        FAIL() << "no error";
    } catch (const ComError &e) {
        EXPECT_EQ(e.number(), 429);
        EXPECT_EQ(e.description(), "ActiveX component can't create object");
    }
    // The registry is reached through static calls, so an entry left here would still be seen by
    // later tests.
    ComRegistry::unregisterClass("Test.Thing");
}
