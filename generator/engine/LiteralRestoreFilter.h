// A literal store's entries put back in place of their placeholders, as a stream (see
// LiteralStore::restore).
#pragma once

#include "generator/core/TextSink.h"

class LiteralStore;

class LiteralRestoreFilter final : public TextFilter
{
public:
    LiteralRestoreFilter(TextSink &next, const LiteralStore &store, const QString &prefix, const QString &suffix)
        : TextFilter(next), m_store(store), m_prefix(prefix), m_suffix(suffix)
    {
    }

protected:
    qsizetype process(QStringView text, bool last) override;

private:
    const LiteralStore &m_store;
    QString m_prefix;
    QString m_suffix;
};
