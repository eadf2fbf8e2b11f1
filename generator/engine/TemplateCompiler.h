// The template compiler: rewrites a template body, text interleaved with "{$…}" tags, in a
// fixed sequence of whole-text passes into a stylesheet whose literal text is held in the
// literal store.
#pragma once

#include "generator/engine/LiteralStore.h"
#include "generator/engine/StackItems.h"
#include "generator/engine/StylesheetBody.h"

#include <QString>

#include <functional>

class TemplateCompiler
{
public:
    // The template's identity, read by the passes.
    QString TemplateType;       // exactly "GLOBAL" makes a global template, anything else a table template
    QString TemplateFileName;
    QString AttributeReference; // the template whose attribute set conditions read, or empty
    QString TPAKCOMName;        // the template pack, or empty

    // The complete stylesheet document for the template body; fills the literal store.
    QString CreateXSLTemplate(const QString &templateText);

    // The last compiled stylesheet with its placeholders written as prefix, number and suffix.
    QString stylesheet(const QString &placeholderPrefix, const QString &placeholderSuffix) const;
    // Lets go of the last compiled stylesheet's body once its text is taken (the literal store
    // stays): stylesheet() holds no body until the next CreateXSLTemplate.
    void releaseBody() { m_body = StylesheetBody(); }

    const LiteralStore &store() const { return m_store; }
    StackItems &stack() { return m_stack; }

    // The individual passes, each taking the whole text and returning it rewritten.
    QString ConvertForEachCondition(const QString &text, const QString &startTag, const QString &path) const;
    QString ProcessChooseTag(const QString &text, const QString &startTag, const QString &prefix) const;
    QString ConvertConditionRefs(const QString &tagText) const;
    QString ConvertTemplateAttributeRef(const QString &attributeName) const;
    static QString ProcessWhiteSpaceTags(const QString &text, const QString &tag, bool beforeTag);
    QString PrepareLoopTags(const QString &text);

private:
    bool isGlobal() const;
    QString valuePrefix() const;
    QString conditionPrefix() const;
    QString attributePrefix(const QString &fileName) const;

    LiteralStore m_store;
    StackItems m_stack;
    StylesheetBody m_body;
};
