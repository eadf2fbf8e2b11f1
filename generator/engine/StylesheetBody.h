// The back end of the template compiler: turns the rewritten template text, in which every
// template tag has become an intermediate "{$XSL…}" tag, into the body of the stylesheet.
// Literal text never enters the stylesheet: each run goes to the literal store and is
// replaced by its placeholder; the choose stack closes when and otherwise elements.
#pragma once

#include "generator/engine/LiteralStore.h"
#include "generator/engine/StackItems.h"

#include <QList>
#include <QString>

class StylesheetBody
{
public:
    // Makes the body from text, refilling store and emptying stack first.
    void PrepareLoopTags(const QString &text, LiteralStore &store, StackItems &stack);
    // The XSL text of one intermediate tag, with its effect on the choose stack.
    static QString ConvertXSLTags(const QString &tagText, StackItems &stack);

    // The body with each literal run written as prefix, its five-digit number and suffix;
    // the defaults give the store's own placeholders.
    QString text(const QString &placeholderPrefix = LiteralStore::tempTagPrefix,
                 const QString &placeholderSuffix = LiteralStore::tempTagSuffix) const;

private:
    // A stored literal run (its entry number) or the XSL text of a tag.
    struct Piece
    {
        int literal = 0;
        QString xsl;
    };
    QList<Piece> m_pieces;
};
