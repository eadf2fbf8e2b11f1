// Parses bytes into a libxml2 tree with the options this layer always uses: no network, no DTD,
// no entity loading, no messages on the console. The first error is reported with its code.
#pragma once

#include "platform/xml/ParseError.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

struct _xmlDoc;

namespace xml {

class CompactTree;
struct ContentFilter;

class XmlParser
{
public:
    // encoding: a name that overrides any declaration in the bytes, or nullptr to detect it.
    // Returns the tree, or null with error filled.
    static std::shared_ptr<_xmlDoc> parse(const QByteArray &bytes, const char *encoding, ParseError &error);
    // The same for text, read as Unicode whatever encoding its declaration names.
    static std::shared_ptr<_xmlDoc> parseText(const QString &text, ParseError &error);
    // The same for UTF-8 bytes, read without conversion whatever encoding a declaration names.
    static std::shared_ptr<_xmlDoc> parseUtf8(const QByteArray &bytes, ParseError &error);
    // The same for UTF-8 bytes that arrive in pieces, each ending on a whole character: next
    // fills in the next piece and returns false after the last; whole gives all of them at once,
    // read again when the pieces do not parse.
    static std::shared_ptr<_xmlDoc> parseUtf8Pieces(const std::function<bool(QByteArray &)> &next,
                                                     const std::function<QByteArray()> &whole, ParseError &error);
    // The same into a compact tree, which holds elements and text only: a document that holds
    // anything else (a comment, a processing instruction, a CDATA section, an attribute or a
    // namespace) is refused with a parse error naming it.
    // filter: the part of the document the tree keeps (see ContentFilter); all of it when null.
    static std::shared_ptr<CompactTree> parseCompactPieces(const std::function<bool(QByteArray &)> &next,
                                                           const std::function<QByteArray()> &whole, ParseError &error,
                                                           const ContentFilter *filter = nullptr);
    // Marks a tree as one parsed from a text read as UTF-8: the serialiser then writes
    // characters, not references.
    static void markAsReadAsUtf8(_xmlDoc *doc);
};

// The reason given when a compact tree is asked to hold something else than elements and text.
inline constexpr const char *kCompactRefused =
    "The document holds %1, but only elements and text are read from it.";

// The reason given when a document carries a document type declaration.
inline constexpr const char *kDoctypeRefused =
    "A document type declaration is not allowed: documents are read without DTDs or entities.";

} // namespace xml
