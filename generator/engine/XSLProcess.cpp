// Reading, compiling and applying one template.
#include "generator/engine/XSLProcess.h"

#include "generator/builtin/TemplateText.h"
#include "generator/core/UILogicLayer.h"
#include "generator/core/modKavoGenGeneral.h"
#include "generator/engine/KavoGenFiles.h"
#include "generator/engine/LiteralRestoreFilter.h"
#include "generator/engine/OutputPasses.h"
#include "platform/com/ComError.h"
#include "platform/com/VbConstants.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <exception>
#include <new>

namespace {
// Turns one template into output text in two stages. Compiling reads the template, expands its
// includes, has TemplateCompiler make the stylesheet and parses that; applying runs it over the
// project document and sends the result piece by piece through a chain of filters into the
// caller's sink. The source document and the template's identity are shared state and must be set
// before the stage that reads them. Errors of either stage are mostly raised again with the
// template's name, while those of the caller's sink come through unchanged.
const QString includeTag = QStringLiteral("{$Include(");
constexpr long compileErrorNumber = 123;
constexpr long applyErrorNumber = 124;
constexpr long outOfMemory = 7;
constexpr long userInterrupt = 18;
constexpr long pathFileAccessError = 75;
const QString errorSource = QStringLiteral("XSLParser");
const QString documentUnreadable = QStringLiteral("The project document could not be read: %1 (line %2, position %3).");
const QString includeCycle = QStringLiteral("The include files include each other: %1.");
const QString includeOutside = QStringLiteral("The include file name \"%1\" leads outside the templates folder.");

// Raised through the transform in place of an error of the sink the output goes to, which is
// then raised as it was rather than as the template's.
struct OutsideError
{
};

// Keeps the sink's exception and throws OutsideError in its place. That type does not derive from
// std::exception, so handlers for standard exceptions do not take it for a template error.
// rethrow() may be called only after a guarded call has failed, as there is no stored exception
// before that.
class OutsideErrorSink final : public TextSink
{
public:
    explicit OutsideErrorSink(TextSink &out) : m_out(out) {}
    void write(QStringView piece) override { guard([&] { m_out.write(piece); }); }
    void finish() override { guard([&] { m_out.finish(); }); }
    [[noreturn]] void rethrow() const { std::rethrow_exception(m_error); }

private:
    template<class Call>
    void guard(Call &&call)
    {
        try {
            call();
        } catch (...) {
            m_error = std::current_exception();
            throw OutsideError();
        }
    }
    TextSink &m_out;
    std::exception_ptr m_error;
};

// The added slash keeps a sibling such as "Templates2" from counting as inside "Templates". The
// folder itself is not inside either. Both paths must be cleaned first, because the text alone is
// compared.
bool isInside(const QString &path, const QString &folder)
{
    return path.startsWith(folder + QLatin1Char('/'));
}
} // namespace

const QString XSLProcess::SyntaxCheckerHint =
    QStringLiteral("Running the Kavo Scribent syntax checker on this template may help you locate the error.");

// A random ending per object, so that text in the project document which merely looks like a
// placeholder is not taken for one. The stylesheet and the filter that restores the literals must
// use the same ending.
XSLProcess::XSLProcess()
    : m_placeholderSuffix(QLatin1Char(':') + QString::number(QRandomGenerator::system()->generate64(), 16) + QLatin1Char('}'))
{
}

// A document that cannot be parsed raises nothing here; ApplyXSLStyleSheet reports it.
void XSLProcess::setXMLSourceFile(const QString &name)
{
    m_xmlSourceFile = name;
    m_xmlSource = KavoGenGetFileContents(name);
    m_source.load(name);
}

void XSLProcess::setXMLSourceText(const QString &text)
{
    setXMLSource(text);
}

void XSLProcess::setXMLSource(const QString &text)
{
    m_xmlSource = text;
    m_source.loadXml(text);
}

// Spares a second parse. The caller must pass a document parsed from this same text, as nothing
// here compares the two.
void XSLProcess::setXMLSourceDocument(const QString &text, const xml::Document &parsed)
{
    m_xmlSource = text;
    m_source = parsed;
}

// Include paths are built from both values, so call this before compiling a template that has
// includes.
void XSLProcess::Load(const QString &projectName, const QString &applicationFolder)
{
    m_projectName = projectName;
    m_applicationFolder = applicationFolder;
}

// Never returns: it always throws, with the template's name and file name above the detail.
void XSLProcess::raiseTemplateError(long number, const QString &detail) const
{
    throw ComError(number, errorSource,
                   QStringLiteral("Template Name: ") + m_templateName + QStringLiteral(" (") + m_compiler.TemplateFileName
                       + QStringLiteral(")") + vbCrLf + vbCrLf + detail);
}

// The path is only remembered. The text is fetched by the compiler's TemplateFileName, which must
// be set before this call.
void XSLProcess::setXSLTemplateFile(const QString &path)
{
    m_xslTemplateFile = path;
    compile([this] { return TemplateText().GetFileText(m_compiler.TemplateFileName); });
}

void XSLProcess::compileTemplateText(const QString &templateText)
{
    compile([&] { return templateText; });
}

// The template is read through a function so that an error while reading is caught here too and
// reported with the template's name.
void XSLProcess::compile(const std::function<QString()> &readTemplate)
{
    try {
        prepareStylesheet(readTemplate());
    } catch (const ComError &e) {
        // Errors that explain themselves keep their description; others get the hint.
        if (e.number() == compileErrorNumber)
            raiseTemplateError(compileErrorNumber, QStringLiteral("Error Description:") + vbCrLf + e.description());
        raiseTemplateError(compileErrorNumber, SyntaxCheckerHint);
    } catch (const std::exception &) {
        raiseTemplateError(compileErrorNumber, SyntaxCheckerHint);
    }
}

void XSLProcess::prepareStylesheet(const QString &templateText)
{
    QString text = KavoGenRemoveConfigHeader(templateText);
    if (text.contains(includeTag, Qt::CaseInsensitive))
        text = ProcessIncludeFile(text);
    // Comes after the includes, so that their line breaks are converted as well.
    text = ConvertToCrLf(text);
    m_xslTemplate = m_compiler.CreateXSLTemplate(text);
    // Drops the previous template's compiled form first; otherwise compileStylesheet would find it
    // and apply the old template.
    m_stylesheet.reset();
    const bool loaded = m_stylesheetDocument.loadXml(m_compiler.stylesheet(LiteralStore::tempTagPrefix, m_placeholderSuffix));
    // The stylesheet's text is made from the body once; the run keeps its compiled form.
    m_compiler.releaseBody();
    if (!loaded) {
        const xml::ParseError &error = m_stylesheetDocument.parseError();
        throw ComError(error.errorCode, errorSource, error.reason);
    }
}

// Does its work once per template. If compiling fails, m_stylesheet stays empty and the parsed
// document is kept, so a later call meets the same error again; namesRead relies on this.
void XSLProcess::compileStylesheet()
{
    if (m_stylesheet)
        return;
    m_stylesheet.emplace(m_stylesheetDocument);
    // The compiled stylesheet holds all it needs; the parsed one is not read again.
    m_stylesheetDocument = xml::Document();
}

std::optional<xml::ElementNames> XSLProcess::namesRead()
{
    try {
        compileStylesheet();
    } catch (const std::exception &) {
        // Left for ApplyXSLStyleSheet, which reports it as the template's error.
        return std::nullopt;
    }
    return m_stylesheet->namesRead();
}

QString XSLProcess::ApplyXSLStyleSheet()
{
    TextCollector out;
    ApplyXSLStyleSheet(out);
    return out.take();
}

void XSLProcess::ApplyXSLStyleSheet(TextSink &out)
{
    // Tested before anything is written, so an unreadable document leaves the sink untouched.
    if (m_source.parseError().failed()) {
        const xml::ParseError &error = m_source.parseError();
        raiseTemplateError(applyErrorNumber, documentUnreadable.arg(error.reason.trimmed()).arg(error.line).arg(error.linePos));
    }
    OutsideErrorSink guarded(out);
    try {
        compileStylesheet();
        // The passes in their order; last, the escaped markup characters and the grave accents
        // that values hold as "%60" (see doc::keptGraveAccents).
        OutputPasses::EscapeDecodeFilter decode(guarded);
        // Each filter writes to the one declared before it, so the text passes through them from
        // the bottom up: literals are restored first and decoding comes last. The filters in
        // between therefore see the template's literal text together with the document's values.
        OutputPasses::BlankHoldFilter blanks(decode);
        OutputPasses::LineBreakRunFilter breaks(blanks);
        OutputPasses::WhiteSpaceAfterFilter whiteAfter(breaks);
        OutputPasses::WhiteSpaceBeforeFilter whiteBefore(whiteAfter);
        OutputPasses::LoopMarkerFilter loops(whiteBefore);
        LiteralRestoreFilter literals(loops, m_compiler.store(), LiteralStore::tempTagPrefix, m_placeholderSuffix);
        m_stylesheet->transform(m_source, [&](QByteArrayView piece) {
            // Each piece is converted by itself, so it must hold whole UTF-8 characters.
            literals.write(QString::fromUtf8(piece));
            if (m_afterEachPiece)
                m_afterEachPiece();
        });
        // Reached only when the transform has run to its end. After an error the sink may already
        // hold part of the output.
        literals.finish();
    } catch (const OutsideError &) {
        guarded.rethrow();
    } catch (const ComError &e) {
        // A file the output passes could not use is the file system's fault, not the template's:
        // it comes through as it is, naming the file.
        if (e.number() == pathFileAccessError)
            throw;
        // Output that grows without end and a stopped transform say so; a syntax check would not help.
        if (e.number() == outOfMemory || e.number() == userInterrupt)
            raiseTemplateError(applyErrorNumber, e.description());
        raiseTemplateError(applyErrorNumber, SyntaxCheckerHint);
    } catch (const std::bad_alloc &) {
        // This handler must stand before the one for std::exception, from which std::bad_alloc
        // derives.
        throw ComError::standard(outOfMemory, errorSource);
    } catch (const std::exception &) {
        raiseTemplateError(applyErrorNumber, SyntaxCheckerHint);
    }
}

QString XSLProcess::ProcessIncludeFile(const QString &text)
{
    QStringList chain;
    return expandIncludes(text, chain);
}

// The chain holds the files being expanded at this moment, from the outermost inwards, not all
// files seen so far. A file may thus be included twice side by side, but not from within itself.
// Included text is expanded before it is inserted and is not scanned again.
QString XSLProcess::expandIncludes(const QString &text, QStringList &chain)
{
    QString out;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(includeTag, from);
        const qsizetype close = at < 0 ? -1 : text.indexOf(QLatin1String(")}"), at);
        if (close < 0)
            break;
        // The name stands between the quotes: after "{$Include(" and the opening quote, before the closing quote and ")}".
        const qsizetype nameAt = includeTag.size() + 1;
        // For {$Include("a.txt")} at position 0, nameAt is 11 and close is 17, so the length is 17
        // + 2 - 0 - 11 - 3 = 5. The lower bound of 0 matters when the quotes are missing, since
        // mid() takes a length of -1 as the whole rest of the text.
        const QString name = text.mid(at + nameAt, qMax<qsizetype>(0, close + 2 - at - nameAt - 3));
        const QString path = includePath(m_projectName, name);
        QString included;
        if (!path.isEmpty()) {
            if (chain.contains(path)) {
                QStringList names;
                const QDir templates(m_applicationFolder + QStringLiteral("/Templates"));
                for (const QString &p : chain + QStringList{path})
                    names.append(templates.relativeFilePath(p));
                throw ComError(compileErrorNumber, QStringLiteral("XSLProcess.ProcessIncludeFile"),
                               includeCycle.arg(names.join(QStringLiteral(" > "))));
            }
            chain.append(path);
            included = expandIncludes(readInclude(path), chain);
            chain.removeLast();
        }
        out += QStringView(text).mid(from, at - from);
        out += included;
        from = close + 2;
    }
    out += QStringView(text).mid(from);
    return out;
}

// A file in the project's own folder takes precedence over one of the same name directly under
// Templates. The result is empty when neither exists.
QString XSLProcess::includePath(const QString &projectName, const QString &includeName) const
{
    const QString templates = QDir::cleanPath(m_applicationFolder + QStringLiteral("/Templates"));
    const QString name = QString(includeName).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Cleaning resolves ".." parts before the test below, so a name like "a/../../x" is seen to
    // lead outside. An empty name gives the folder itself and counts as no file.
    const QString inTemplates = QDir::cleanPath(templates + QLatin1Char('/') + name);
    if (inTemplates == templates)
        return QString();
    if (!isInside(inTemplates, templates))
        throw ComError(compileErrorNumber, QStringLiteral("XSLProcess.GetIncludeFile"),
                       includeOutside.arg(includeName));
    // The project name is part of this path, so it is tested again; if it leads outside, the
    // project's folder is passed over without an error.
    const QString inProject = QDir::cleanPath(templates + QLatin1Char('/') + projectName + QLatin1Char('/') + name);
    if (isInside(inProject, templates) && FileExists(inProject))
        return inProject;
    return FileExists(inTemplates) ? inTemplates : QString();
}

// Returns the text of one file as it stands, with the include tags inside it not expanded.
QString XSLProcess::GetIncludeFile(const QString &projectName, const QString &includeName)
{
    return readInclude(includePath(projectName, includeName));
}

QString XSLProcess::readInclude(const QString &path)
{
    // An empty include file contributes nothing, as a missing one does.
    if (path.isEmpty() || QFileInfo(path).size() == 0)
        return QString();
    return KavoGenGetFileContents(path);
}
