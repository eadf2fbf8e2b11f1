// One "?PARAM" call of a query: prompt, default, name, data type and the value a host gives it.
#pragma once

#include "platform/com/Variant.h"

#include <QObject>
#include <QString>

class dvParameters;

class dvParameter : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "Prompt")
    Q_PROPERTY(QString Prompt MEMBER Prompt)
    Q_PROPERTY(Variant Default READ defaultValue WRITE setDefaultValue)
    Q_PROPERTY(Variant Value READ value WRITE setValue)
    Q_PROPERTY(QString Name MEMBER Name)
    Q_PROPERTY(int DataType MEMBER DataType)
    Q_PROPERTY(QString QuotePrefix MEMBER QuotePrefix)
    Q_PROPERTY(QString QuoteSuffix MEMBER QuoteSuffix)
public:
    using QObject::QObject;

    Q_INVOKABLE void setCollection(dvParameters *list) { m_collection = list; }
    dvParameters *Collection() const { return m_collection; }

    // The prompt without its enclosing quote characters, or without the quoting texts of the
    // designer's QuotedIdentifiers at either end.
    Q_INVOKABLE QString FormatPrompt() const;

    Variant defaultValue() const { return Default; }
    void setDefaultValue(const Variant &v) { Default = v; }
    Variant value() const { return Value; }
    void setValue(const Variant &v) { Value = v; }

    QString Prompt;
    QString Name;
    QString QuotePrefix;
    QString QuoteSuffix;
    int DataType = 0;
    Variant Default;
    Variant Value;

private:
    dvParameters *m_collection = nullptr;
};
