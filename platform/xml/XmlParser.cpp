// Parser set-up at the libxml2 edge: structured errors captured per parse, the internal subset
// refused before any entity in it can be declared.
#include "platform/xml/XmlParser.h"

#include "platform/xml/LibXml.h"

#include <libxml/parserInternals.h>

#include <climits>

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
    ctxt->sax->serror = onStructuredError;
    ctxt->sax->internalSubset = onInternalSubset;
    ctxt->sax->externalSubset = nullptr;

    ParseState state{&error};
    ParseState *outer = currentState;
    currentState = &state;
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    xmlDoc *raw = xmlCtxtReadMemory(ctxt.get(), bytes.constData(), static_cast<int>(bytes.size()), nullptr,
                                    encoding, options);
    currentState = outer;

    auto doc = raw ? lib::shareDoc(raw) : nullptr;
    if (!error.failed() && (!doc || !ctxt->wellFormed)) {
        error.errorCode = ctxt->errNo ? ctxt->errNo : XML_ERR_INTERNAL_ERROR;
        error.reason = QStringLiteral("The document is not well-formed.");
    }
    if (error.failed())
        return nullptr;
    return doc;
}

} // namespace xml
