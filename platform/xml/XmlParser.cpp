// Parser set-up at the libxml2 edge: structured errors captured per parse, the internal subset
// refused before any entity in it can be declared.
#include "platform/xml/XmlParser.h"

#include "platform/xml/CompactTree.h"
#include "platform/xml/ElementNames.h"
#include "platform/xml/LibXml.h"

#include <libxml/parserInternals.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <exception>
#include <unordered_map>

#include <QStringEncoder>

namespace xml {
namespace {

struct ParseState
{
    ParseError *error = nullptr;
};

thread_local ParseState *currentState = nullptr;

void recordFirst(long code, const QString &reason, int line, int column)
{
    if (!currentState || currentState->error->failed())
        return;
    currentState->error->errorCode = code;
    currentState->error->reason = reason.trimmed();
    currentState->error->line = line;
    currentState->error->linePos = column;
}

void onStructuredError(void *, xmlErrorPtr error)
{
    if (!error || error->level < XML_ERR_ERROR)
        return;
    recordFirst(error->code, lib::toQString(reinterpret_cast<const xmlChar *>(error->message)), error->line,
                error->int2);
}

void onInternalSubset(void *ctx, const xmlChar *, const xmlChar *, const xmlChar *)
{
    auto *ctxt = static_cast<xmlParserCtxt *>(ctx);
    const int line = ctxt->input ? ctxt->input->line : 0;
    const int column = ctxt->input ? ctxt->input->col : 0;
    recordFirst(XML_ERR_USER_STOP, QString::fromLatin1(kDoctypeRefused), line, column);
    xmlStopParser(ctxt);
}

struct FreeParserCtxt { void operator()(xmlParserCtxt *p) const { xmlFreeParserCtxt(p); } };

} // namespace

namespace {

const int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// The handlers every parse uses, and the result: the tree, or null with the error filled.
void prepareParserContext(xmlParserCtxt *ctxt)
{
    ctxt->sax->serror = onStructuredError;
    ctxt->sax->internalSubset = onInternalSubset;
    ctxt->sax->externalSubset = nullptr;
}

std::shared_ptr<_xmlDoc> parseResult(xmlParserCtxt *ctxt, xmlDoc *raw, ParseError &error)
{
    auto doc = raw ? lib::shareDoc(raw) : nullptr;
    if (!error.failed() && (!doc || !ctxt->wellFormed)) {
        error.errorCode = ctxt->errNo ? ctxt->errNo : XML_ERR_INTERNAL_ERROR;
        error.reason = QStringLiteral("The document is not well-formed.");
    }
    if (error.failed())
        return nullptr;
    return doc;
}

} // namespace

std::shared_ptr<_xmlDoc> XmlParser::parse(const QByteArray &bytes, const char *encoding, ParseError &error)
{
    lib::ensureInitialised();
    error = ParseError();
    if (bytes.size() > INT_MAX) {
        error.errorCode = XML_ERR_NO_MEMORY;
        error.reason = QStringLiteral("The document is too large.");
        return nullptr;
    }
    std::unique_ptr<xmlParserCtxt, FreeParserCtxt> ctxt(xmlNewParserCtxt());
    if (!ctxt) {
        error.errorCode = XML_ERR_NO_MEMORY;
        error.reason = QStringLiteral("Out of memory.");
        return nullptr;
    }
    prepareParserContext(ctxt.get());

    ParseState state{&error};
    ParseState *outer = currentState;
    currentState = &state;
    xmlDoc *raw = xmlCtxtReadMemory(ctxt.get(), bytes.constData(), static_cast<int>(bytes.size()), nullptr,
                                    encoding, kParseOptions);
    currentState = outer;
    return parseResult(ctxt.get(), raw, error);
}

namespace {

// Pushes the pieces next gives to the parser until the last, or until the parse has failed.
void feedPieces(xmlParserCtxt *ctxt, const std::function<bool(QByteArray &)> &next, ParseError &error)
{
    QByteArray piece;
    while (!error.failed() && !ctxt->disableSAX && next(piece)) {
        if (piece.size() > INT_MAX) {
            error.errorCode = XML_ERR_NO_MEMORY;
            error.reason = QStringLiteral("The document is too large.");
            return;
        }
        xmlParseChunk(ctxt, piece.constData(), static_cast<int>(piece.size()), 0);
    }
}

// Parses what feed pushes to the parser slice by slice (feed stops early once the parse has
// failed), read as UTF-8 whatever encoding a declaration names; whole is the same document in
// one piece, read again when the slices do not parse.
template<typename Feed, typename Whole>
std::shared_ptr<_xmlDoc> parseInSlices(ParseError &error, Feed &&feed, Whole &&whole)
{
    lib::ensureInitialised();
    error = ParseError();
    std::unique_ptr<xmlParserCtxt, FreeParserCtxt> ctxt(xmlCreatePushParserCtxt(nullptr, nullptr, nullptr, 0, nullptr));
    if (!ctxt) {
        error.errorCode = XML_ERR_NO_MEMORY;
        error.reason = QStringLiteral("Out of memory.");
        return nullptr;
    }
    prepareParserContext(ctxt.get());
    // The text is Unicode already: an encoding its declaration names does not apply. Trees are
    // only read, never changed, so short texts are kept inside their nodes.
    xmlCtxtUseOptions(ctxt.get(), kParseOptions | XML_PARSE_IGNORE_ENC | XML_PARSE_COMPACT);

    ParseState state{&error};
    ParseState *outer = currentState;
    currentState = &state;
    feed(ctxt.get(), [&] { return !error.failed() && !ctxt->disableSAX; });
    xmlParseChunk(ctxt.get(), nullptr, 0, 1);
    currentState = outer;
    xmlDoc *raw = ctxt->myDoc;
    ctxt->myDoc = nullptr;
    // Marked as a text read as UTF-8 is: the serialiser writes characters, not references.
    if (raw)
        XmlParser::markAsReadAsUtf8(raw);
    std::shared_ptr<_xmlDoc> doc = parseResult(ctxt.get(), raw, error);
    // Reading in slices sees the end of the text late and names some faults otherwise: a text
    // that does not parse is read again whole, so that its error is the one the parser gives
    // for the whole text.
    if (!doc)
        return XmlParser::parse(whole(), "UTF-8", error);
    return doc;
}

} // namespace

// The text goes to the parser in slices converted to UTF-8 one at a time: a large document is
// never held a second time as bytes, nor copied again by the parser's input buffer.
std::shared_ptr<_xmlDoc> XmlParser::parseText(const QString &text, ParseError &error)
{
    const auto feed = [&](xmlParserCtxt *ctxt, const auto &going) {
        // Slices small enough for one reused buffer from the heap.
        constexpr qsizetype kSlice = 8 * 1024;
        QByteArray bytes(3 * kSlice, Qt::Uninitialized);
        QStringEncoder toUtf8(QStringEncoder::Utf8);
        for (qsizetype at = 0; at < text.size() && going();) {
            qsizetype end = std::min(text.size(), at + kSlice);
            // A surrogate pair stays within one slice.
            if (end < text.size() && text.at(end - 1).isHighSurrogate())
                --end;
            const char *written = toUtf8.appendToBuffer(bytes.data(), QStringView(text).sliced(at, end - at));
            xmlParseChunk(ctxt, bytes.constData(), static_cast<int>(written - bytes.constData()), 0);
            at = end;
        }
    };
    return parseInSlices(error, feed, [&] { return text.toUtf8(); });
}

// The bytes go to the parser as they are, in slices, so its input buffer never holds them whole.
std::shared_ptr<_xmlDoc> XmlParser::parseUtf8(const QByteArray &bytes, ParseError &error)
{
    const auto feed = [&](xmlParserCtxt *ctxt, const auto &going) {
        constexpr qsizetype kSlice = 64 * 1024;
        for (qsizetype at = 0; at < bytes.size() && going();) {
            qsizetype end = std::min(bytes.size(), at + kSlice);
            // A character's bytes stay within one slice.
            while (end < bytes.size() && end > at + 1 && (uchar(bytes.at(end)) & 0xC0) == 0x80)
                --end;
            xmlParseChunk(ctxt, bytes.constData() + at, static_cast<int>(end - at), 0);
            at = end;
        }
    };
    return parseInSlices(error, feed, [&] { return bytes; });
}

std::shared_ptr<_xmlDoc> XmlParser::parseUtf8Pieces(const std::function<bool(QByteArray &)> &next,
                                                    const std::function<QByteArray()> &whole, ParseError &error)
{
    const auto feed = [&](xmlParserCtxt *ctxt, const auto &) { feedPieces(ctxt, next, error); };
    return parseInSlices(error, feed, whole);
}

void XmlParser::markAsReadAsUtf8(_xmlDoc *doc)
{
    if (!doc->encoding)
        doc->encoding = xmlStrdup(reinterpret_cast<const xmlChar *>("UTF-8"));
    doc->parseFlags = kParseOptions;
}

namespace {

// The compact tree a parse fills through the parser's callbacks; the parser context carries it.
struct CompactBuild
{
    CompactTree *tree = nullptr;
    bool refused = false; // the parse was stopped here, not by a fault of the text
    struct NameUse
    {
        bool walked = false;
        bool read = false;
    };
    struct Name
    {
        std::uint32_t number;
        NameUse use; // under a filter
    };
    // The parser gives each name from its dictionary, always at the same address: the
    // tree's number of a name, and its use under the filter, are found by that address.
    std::unordered_map<const xmlChar *, Name> names;

    // The part of the document kept (see ContentFilter); null: all of it.
    const ContentFilter *filter = nullptr;
    enum class Place : std::uint8_t {
        Outside, // outside the scope elements: kept
        Scope,   // a scope element: its content is filtered
        Within,  // inside a scope element, without its text
        Whole,   // inside a scope element, with all its content
    };
    struct Open
    {
        Place place;
        int scopeDepth;   // how many names of the scope path lead here; -1: off the path
        bool kept;        // started in the tree (a filtered element is started once something in it is kept)
        std::uint32_t name;
    };
    std::vector<Open> open;
    // The scope element being read, as recorded for filter->recordScope: its depth in open
    // (0: none), and the events so far.
    size_t recordedDepth = 0;
    std::string recorded;
    void record(char kind, std::uint32_t number)
    {
        recorded += kind;
        recorded.append(reinterpret_cast<const char *>(&number), sizeof number);
    }
    const Name &nameOf(const xmlChar *localName)
    {
        auto known = names.find(localName);
        if (known == names.end()) {
            const char *text = reinterpret_cast<const char *>(localName);
            Name name{tree->nameNumber(text), {}};
            if (filter)
                name.use = {filter->names.walked.count(text) > 0, filter->names.read.count(text) > 0};
            known = names.emplace(localName, name).first;
        }
        return known->second;
    }

    // Starts the filtered elements that lead to a kept one.
    void keepOpenElements()
    {
        size_t first = open.size();
        while (first > 0 && !open[first - 1].kept)
            --first;
        for (; first < open.size(); ++first) {
            tree->startElement(open[first].name);
            open[first].kept = true;
        }
    }

    void start(const xmlChar *localName)
    {
        const Name &named = nameOf(localName);
        const std::uint32_t name = named.number;
        if (!filter) {
            tree->startElement(name);
            return;
        }
        const Open *parent = open.empty() ? nullptr : &open.back();
        const Place parentPlace = parent ? parent->place : Place::Outside;
        if (parentPlace == Place::Outside) {
            const int depth = parent ? parent->scopeDepth : 0;
            const auto &scope = filter->scope;
            const bool onPath = depth >= 0 && size_t(depth) < scope.size()
                                && scope[size_t(depth)] == reinterpret_cast<const char *>(localName);
            const int scopeDepth = onPath ? depth + 1 : -1;
            Place place = onPath && size_t(scopeDepth) == scope.size() ? Place::Scope : Place::Outside;
            const bool scopeElement = place == Place::Scope;
            if (scopeElement && named.use.read)
                place = Place::Whole;
            tree->startElement(name);
            open.push_back(Open{place, scopeDepth, true, name});
            if (scopeElement && filter->recordScope) {
                recordedDepth = open.size();
                recorded.clear();
                record(CompactTree::kRecordedStart, name);
            }
            return;
        }
        if (recordedDepth)
            record(CompactTree::kRecordedStart, name);
        if (parentPlace == Place::Whole) {
            tree->startElement(name);
            open.push_back(Open{Place::Whole, -1, true, name});
            return;
        }
        const NameUse use = named.use;
        open.push_back(Open{use.read ? Place::Whole : Place::Within, -1, false, name});
        if (use.read || use.walked)
            keepOpenElements();
    }

    void end()
    {
        if (!filter) {
            tree->endElement();
            return;
        }
        const bool kept = open.back().kept;
        if (recordedDepth) {
            recorded += CompactTree::kRecordedEnd;
            if (recordedDepth == open.size()) {
                recordedDepth = 0;
                filter->recordScope(recorded);
            }
        }
        open.pop_back();
        if (kept)
            tree->endElement();
    }

    void text(std::string_view text)
    {
        if (recordedDepth) {
            record(CompactTree::kRecordedText, std::uint32_t(text.size()));
            recorded.append(text);
        }
        if (!filter || open.empty() || open.back().place == Place::Outside || open.back().place == Place::Whole)
            tree->appendText(text);
    }
};

CompactBuild &buildOf(void *ctx)
{
    return *static_cast<CompactBuild *>(static_cast<xmlParserCtxt *>(ctx)->_private);
}

void stopWith(void *ctx, long code, const QString &reason)
{
    auto *ctxt = static_cast<xmlParserCtxt *>(ctx);
    recordFirst(code, reason, ctxt->input ? ctxt->input->line : 0, ctxt->input ? ctxt->input->col : 0);
    buildOf(ctx).refused = true;
    xmlStopParser(ctxt);
}

void refuse(void *ctx, const char *what)
{
    stopWith(ctx, XML_ERR_USER_STOP, QString::fromLatin1(kCompactRefused).arg(QLatin1String(what)));
}

// Nothing may be thrown through the parser: a tree that cannot grow stops the parse.
template<typename Step>
void building(void *ctx, Step &&step)
{
    CompactBuild &build = buildOf(ctx);
    if (build.refused)
        return;
    try {
        step(*build.tree);
    } catch (const std::exception &) {
        stopWith(ctx, XML_ERR_NO_MEMORY, QStringLiteral("The document is too large."));
    }
}

void onCompactStart(void *ctx, const xmlChar *localName, const xmlChar *prefix, const xmlChar *uri, int namespaces,
                    const xmlChar **, int attributes, int, const xmlChar **)
{
    if (prefix || uri || namespaces > 0)
        return refuse(ctx, "a namespace");
    if (attributes > 0)
        return refuse(ctx, "an attribute");
    building(ctx, [&](CompactTree &) { buildOf(ctx).start(localName); });
}

void onCompactEnd(void *ctx, const xmlChar *, const xmlChar *, const xmlChar *)
{
    building(ctx, [&](CompactTree &) { buildOf(ctx).end(); });
}

void onCompactText(void *ctx, const xmlChar *text, int length)
{
    building(ctx, [&](CompactTree &) {
        buildOf(ctx).text(std::string_view(reinterpret_cast<const char *>(text), size_t(length)));
    });
}

void onCompactCData(void *ctx, const xmlChar *, int)
{
    refuse(ctx, "a CDATA section");
}

void onCompactComment(void *ctx, const xmlChar *)
{
    refuse(ctx, "a comment");
}

void onCompactInstruction(void *ctx, const xmlChar *, const xmlChar *)
{
    refuse(ctx, "a processing instruction");
}

} // namespace

std::shared_ptr<CompactTree> XmlParser::parseCompactPieces(const std::function<bool(QByteArray &)> &next,
                                                           const std::function<QByteArray()> &whole, ParseError &error,
                                                           const ContentFilter *filter)
{
    lib::ensureInitialised();
    error = ParseError();
    xmlSAXHandler handler{};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = onCompactStart;
    handler.endElementNs = onCompactEnd;
    handler.characters = onCompactText;
    handler.ignorableWhitespace = onCompactText;
    handler.cdataBlock = onCompactCData;
    handler.comment = onCompactComment;
    handler.processingInstruction = onCompactInstruction;
    std::unique_ptr<xmlParserCtxt, FreeParserCtxt> ctxt(xmlCreatePushParserCtxt(&handler, nullptr, nullptr, 0, nullptr));
    if (!ctxt) {
        error.errorCode = XML_ERR_NO_MEMORY;
        error.reason = QStringLiteral("Out of memory.");
        return nullptr;
    }
    prepareParserContext(ctxt.get());
    xmlCtxtUseOptions(ctxt.get(), kParseOptions | XML_PARSE_IGNORE_ENC);
    auto tree = std::make_shared<CompactTree>();
    CompactBuild build;
    build.tree = tree.get();
    build.filter = filter;
    ctxt->_private = &build;

    ParseState state{&error};
    ParseState *outer = currentState;
    currentState = &state;
    feedPieces(ctxt.get(), next, error);
    if (!error.failed())
        xmlParseChunk(ctxt.get(), nullptr, 0, 1);
    currentState = outer;
    if (!error.failed() && !ctxt->wellFormed) {
        error.errorCode = ctxt->errNo ? ctxt->errNo : XML_ERR_INTERNAL_ERROR;
        error.reason = QStringLiteral("The document is not well-formed.");
    }
    if (!error.failed()) {
        tree->finish();
        return tree;
    }
    // Reading in slices sees the end of the text late and names some faults otherwise: a text
    // that does not parse is read again whole, so that its error is the one the parser gives
    // for the whole text. A refusal of this reader's own stands.
    tree.reset();
    if (!build.refused) {
        ParseError wholeError;
        XmlParser::parse(whole(), "UTF-8", wholeError);
        if (wholeError.failed())
            error = wholeError;
    }
    return nullptr;
}

} // namespace xml
