// Loading documents from text or file and reading them.
#include "platform/xml/Document.h"

#include "platform/xml/LibXml.h"
#include "platform/xml/XmlParser.h"

#include <QFile>

namespace xml {
namespace {
const char *const kCannotOpen = "The file \"%1\" could not be opened: %2";
}

Document::Document() : m_doc(lib::emptyDoc()) {}

bool Document::parse(const QByteArray &bytes, const char *encoding)
{
    std::shared_ptr<xmlDoc> doc = XmlParser::parse(bytes, encoding, m_error);
    m_doc = doc ? std::move(doc) : lib::emptyDoc();
    return !m_error.failed();
}

bool Document::loadXml(const QString &text)
{
    std::shared_ptr<xmlDoc> doc = XmlParser::parseText(text, m_error);
    m_doc = doc ? std::move(doc) : lib::emptyDoc();
    return !m_error.failed();
}

bool Document::loadUtf8(const QByteArray &bytes)
{
    std::shared_ptr<xmlDoc> doc = XmlParser::parseUtf8(bytes, m_error);
    m_doc = doc ? std::move(doc) : lib::emptyDoc();
    return !m_error.failed();
}

bool Document::loadUtf8Pieces(const std::function<bool(QByteArray &)> &next, const std::function<QByteArray()> &whole)
{
    std::shared_ptr<xmlDoc> doc = XmlParser::parseUtf8Pieces(next, whole, m_error);
    m_doc = doc ? std::move(doc) : lib::emptyDoc();
    return !m_error.failed();
}

Document Document::withCopies(const QString &rootName, const QList<Node> &nodes)
{
    Document result;
    xmlDoc *doc = result.m_doc.get();
    // Marked as a parsed text is, so both serialise alike.
    doc->encoding = xmlStrdup(reinterpret_cast<const xmlChar *>("UTF-8"));
    xmlNode *root = xmlNewDocNode(doc, nullptr, reinterpret_cast<const xmlChar *>(rootName.toUtf8().constData()), nullptr);
    xmlDocSetRootElement(doc, root);
    for (const Node &node : nodes) {
        if (!node.isNull())
            xmlAddChild(root, xmlDocCopyNode(node.handle(), doc, 1));
    }
    return result;
}

bool Document::load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_doc = lib::emptyDoc();
        m_error = ParseError();
        m_error.errorCode = XML_IO_LOAD_ERROR;
        m_error.reason = QString::fromLatin1(kCannotOpen).arg(path, file.errorString());
        return false;
    }
    return parse(file.readAll(), nullptr);
}

bool Document::isEmpty() const
{
    return xmlDocGetRootElement(m_doc.get()) == nullptr;
}

Node Document::documentElement() const
{
    xmlNode *element = xmlDocGetRootElement(m_doc.get());
    return element ? Node(m_doc, element) : Node();
}

Node Document::root() const
{
    return Node(m_doc, reinterpret_cast<xmlNode *>(m_doc.get()));
}

QList<Node> Document::selectNodes(const QString &pattern) const
{
    return root().selectNodes(pattern);
}

Node Document::selectSingleNode(const QString &pattern) const
{
    return root().selectSingleNode(pattern);
}

QString Document::toXml() const
{
    return root().toXml();
}

} // namespace xml
