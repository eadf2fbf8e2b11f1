// Settings store over QSettings in INI format.
#include "platform/forms/Settings.h"

#include <QSettings>

namespace {
QSettings store()
{
    // A new QSettings object for each call; it lives until the end of the caller's statement, and
    // its destructor writes out unsaved changes.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("VorozezAzod"), QStringLiteral("Kavogen"));
}
QString path(const QString &key) { return QStringLiteral("Kavogen/") + key; }
} // namespace

QString GetSetting(const QString &key, const QString &defaultValue)
{
    // The default applies only when the key is absent; a key saved with an empty text returns that
    // empty text.
    return store().value(path(key), defaultValue).toString();
}

void SaveSetting(const QString &key, const QString &value)
{
    store().setValue(path(key), value);
}

void DeleteSetting(const QString &key)
{
    store().remove(path(key));
}

bool HasSetting(const QString &key)
{
    return store().contains(path(key));
}
