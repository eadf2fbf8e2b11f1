// Turns one template and one project document into one output text: reads and prepares the
// template (catalogue text, header, include files, line ends), compiles it to a stylesheet,
// applies that to the document and runs the output passes.
#pragma once

#include "generator/core/TextSink.h"
#include "generator/engine/TemplateCompiler.h"
#include "platform/xml/Document.h"
#include "platform/xml/Stylesheet.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class XSLProcess
{
public:
    XSLProcess();

    // The project document: from a file or from text. A document that does not parse is
    // reported when the stylesheet is applied.
    QString XMLSourceFile() const { return m_xmlSourceFile; }
    void setXMLSourceFile(const QString &name);
    void setXMLSourceText(const QString &text);
    QString XMLSource() const { return m_xmlSource; }
    void setXMLSource(const QString &text);
    // The same document already parsed (it shares the parsed tree): a run that applies several
    // templates to one large document parses it once.
    void setXMLSourceDocument(const QString &text, const xml::Document &parsed);

    // The template's identity; set before XSLTemplateFile, which compiles at once.
    void setTemplateFileName(const QString &name) { m_compiler.TemplateFileName = name; }
    void setTPAKCOMName(const QString &name) { m_compiler.TPAKCOMName = name; }
    void setTemplateType(const QString &type) { m_compiler.TemplateType = type; }
    void setTemplateName(const QString &name) { m_templateName = name; }
    void setAttributeReference(const QString &name) { m_compiler.AttributeReference = name; }

    // Project name and program folder: where include files are looked up.
    void Load(const QString &projectName, const QString &applicationFolder);

    // Storing the path compiles the template TemplateFileName names in the built-in catalogue;
    // the path itself is only kept. Failures raise 123, source "XSLParser".
    QString XSLTemplateFile() const { return m_xslTemplateFile; }
    void setXSLTemplateFile(const QString &path);
    // The same for a template text given directly, header and include tags included.
    void compileTemplateText(const QString &templateText);
    // The elements of a document the compiled template can reach (see xml::Stylesheet); none
    // when its stylesheet does not compile (applying it then reports why).
    std::optional<xml::ElementNames> namesRead();
    // The compiled stylesheet document.
    QString XSLTemplate() const { return m_xslTemplate; }
    const LiteralStore &literalStore() const { return m_compiler.store(); }

    // The output text: the stylesheet applied to the document, then the output passes.
    // Failures raise 124, source "XSLParser". May be called again after a new document is given.
    QString ApplyXSLStyleSheet();
    // The same text handed to out piece by piece as the transform makes it, never held whole.
    // An error that out raises comes through as it is; out is finished once the text is whole.
    void ApplyXSLStyleSheet(TextSink &out);
    // Called after each piece of the transform's output has gone through the passes: where a
    // run can give back what it no longer needs while a long output is made. Empty: nothing.
    void setAfterEachPiece(std::function<void()> hook) { m_afterEachPiece = std::move(hook); }

    // Replaces every "{$Include("name")}" by the text of the include file, include files
    // within include files too. An include cycle raises an error.
    QString ProcessIncludeFile(const QString &text);
    // The text of an include file from the project's subfolder of the templates folder, else
    // from the templates folder; empty text when there is none. A name that leads outside the
    // templates folder raises an error.
    QString GetIncludeFile(const QString &projectName, const QString &includeName);

    static const QString SyntaxCheckerHint;

private:
    void compile(const std::function<QString()> &readTemplate);
    void prepareStylesheet(const QString &templateText);
    // Compiles the loaded stylesheet once, and lets its parsed document go.
    void compileStylesheet();
    static QString readInclude(const QString &path);
    QString includePath(const QString &projectName, const QString &includeName) const;
    QString expandIncludes(const QString &text, QStringList &chain);
    [[noreturn]] void raiseTemplateError(long number, const QString &detail) const;

    TemplateCompiler m_compiler;
    QString m_templateName;
    QString m_projectName;
    QString m_applicationFolder;
    QString m_xmlSourceFile;
    QString m_xmlSource;
    QString m_xslTemplateFile;
    QString m_xslTemplate;

    xml::Document m_source;
    xml::Document m_stylesheetDocument;
    std::optional<xml::Stylesheet> m_stylesheet;
    // Placeholders in the loaded stylesheet carry this text, which no document value can
    // reproduce, so that only the stylesheet's own placeholders are restored.
    QString m_placeholderSuffix;
    std::function<void()> m_afterEachPiece;
};
