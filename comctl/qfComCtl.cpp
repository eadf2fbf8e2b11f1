// The common controls library: its four controls register their ProgIDs when the library loads,
// and the entry points let a host register, unregister and ask whether it may unload it.
#include "comctl/ComControl.h"
#include "comctl/button/qfButton.h"
#include "comctl/combo/qfSimpleCombo.h"
#include "comctl/scrollbar/qfScrollBar.h"
#include "comctl/sizer/qfSizer.h"
#include "platform/com/ComRegistry.h"

namespace {

template <class Control>
ComRegistry::Factory factory()
{
    return [] { return std::make_unique<Control>(); };
}

} // namespace

// Enters the four classes in the ProgID registry. Returns 0 (success).
extern "C" Q_DECL_EXPORT int DllRegisterServer()
{
    ComRegistry::registerClass(QStringLiteral("qfComCtl.qfButton"), factory<qfButton>());
    ComRegistry::registerClass(QStringLiteral("qfComCtl.qfScrollBar"), factory<qfScrollBar>());
    ComRegistry::registerClass(QStringLiteral("qfComCtl.qfSimpleCombo"), factory<qfSimpleCombo>());
    ComRegistry::registerClass(QStringLiteral("qfComCtl.qfSizer"), factory<qfSizer>());
    return 0;
}

// Removes the four classes again. Returns 0 (success).
extern "C" Q_DECL_EXPORT int DllUnregisterServer()
{
    for (const char *progId : {"qfComCtl.qfButton", "qfComCtl.qfScrollBar", "qfComCtl.qfSimpleCombo", "qfComCtl.qfSizer"})
        ComRegistry::unregisterClass(QString::fromLatin1(progId));
    return 0;
}

// 0 when no control of the library is alive (it may be unloaded), else 1.
extern "C" Q_DECL_EXPORT int DllCanUnloadNow()
{
    return ComControl::liveObjects() == 0 ? 0 : 1;
}

namespace {
// Loading the library registers its classes.
const int registeredOnLoad = DllRegisterServer();
} // namespace
