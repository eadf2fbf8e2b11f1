// ProgID registry.
#include "platform/com/ComRegistry.h"

#include "platform/com/ComError.h"

#include <QHash>
#include <QMutex>

namespace {

// Keeps one table from case-folded ProgID to factory, and each public method takes its mutex
// before touching it.
struct Registry
{
    QMutex mutex;
    QHash<QString, ComRegistry::Factory> factories;
};

Registry &registry()
{
    // Built on the first call, so a static ComRegistration in another source file can register
    // whatever the order in which statics are set up.
    static Registry r;
    return r;
}

} // namespace

void ComRegistry::registerClass(const QString &progId, Factory factory)
{
    QMutexLocker lock(&registry().mutex);
    registry().factories.insert(progId.toCaseFolded(), std::move(factory));
}

void ComRegistry::unregisterClass(const QString &progId)
{
    QMutexLocker lock(&registry().mutex);
    registry().factories.remove(progId.toCaseFolded());
}

bool ComRegistry::isRegistered(const QString &progId)
{
    QMutexLocker lock(&registry().mutex);
    return registry().factories.contains(progId.toCaseFolded());
}

std::unique_ptr<QObject> ComRegistry::createObject(const QString &progId)
{
    // The factory is copied out and run after the lock is released: it may use the registry
    // itself, and a QMutex is not recursive.
    Factory factory;
    {
        QMutexLocker lock(&registry().mutex);
        factory = registry().factories.value(progId.toCaseFolded());
    }
    if (!factory)
        throw ComError::standard(vbErr::CantCreateObject);
    return factory();
}
