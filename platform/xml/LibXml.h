// Owning handles and text conversion at the libxml2 edge, shared by this layer's sources.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

namespace xml::lib {

// Frees a tree with what is kept beside it.
struct FreeDoc { void operator()(xmlDoc *p) const; };
struct FreeXPathObject { void operator()(xmlXPathObject *p) const { xmlXPathFreeObject(p); } };
struct FreeXPathContext { void operator()(xmlXPathContext *p) const { xmlXPathFreeContext(p); } };
struct FreeCompExpr { void operator()(xmlXPathCompExpr *p) const { xmlXPathFreeCompExpr(p); } };
struct FreeXmlChar { void operator()(xmlChar *p) const { xmlFree(p); } };

using XPathObjectPtr = std::unique_ptr<xmlXPathObject, FreeXPathObject>;
using XPathContextPtr = std::unique_ptr<xmlXPathContext, FreeXPathContext>;
using CompExprPtr = std::unique_ptr<xmlXPathCompExpr, FreeCompExpr>;
using XmlCharPtr = std::unique_ptr<xmlChar, FreeXmlChar>;

std::shared_ptr<xmlDoc> shareDoc(xmlDoc *doc);
std::shared_ptr<xmlDoc> emptyDoc();

inline QString toQString(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

// The string value of a node (text of it and its descendants) as UTF-8.
QByteArray stringValue(const xmlNode *node);

// Initialises the library once per process.
void ensureInitialised();

// While alive, libxml2's console messages on this thread are dropped; the errors themselves are
// still reported through return values and contexts.
class QuietGenericErrors
{
public:
    QuietGenericErrors();
    ~QuietGenericErrors();
    QuietGenericErrors(const QuietGenericErrors &) = delete;
    QuietGenericErrors &operator=(const QuietGenericErrors &) = delete;

private:
    xmlGenericErrorFunc m_previous;
    void *m_previousContext;
};

} // namespace xml::lib
