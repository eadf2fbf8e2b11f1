// Loading a template's catalogue record.
#include "generator/engine/Template.h"

#include "generator/core/modKavoGenGeneral.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComError.h"

namespace {
// The field's value as text; a null field gives empty text.
Variant textOf(const ado::Recordset &record, const char *field)
{
    return Variant(record.field(QLatin1String(field)).toString());
}
} // namespace

// Looks in tblTemplateTPAK by file name and COMName when comName is given, and otherwise in
// tblTemplate by file name alone. Both values go in as parameters, so a quote in a file name
// cannot change the statement. If several rows match, only the first is taken.
void Template::Load(const QString &templateFileName, const std::optional<Variant> &comName)
{
    withTrail(QStringLiteral("Template.Load"), [&] {
        const RepositoryStatement statement
            = comName ? RepositoryStatement{QStringLiteral("SELECT * FROM tblTemplateTPAK Where TemplateFilename = ?"
                                                           " AND COMName = ?"),
                                            {templateFileName, *comName}}
                      : RepositoryStatement{QStringLiteral("SELECT * FROM tblTemplate Where TemplateFilename = ?"),
                                            {templateFileName}};
        ado::Recordset record = KavoGenGetRecordSet(statement);
        if (!record.eof())
            setFromRecord(record, comName.has_value());
        record.close();
    });
}

void Template::setFromRecord(const ado::Recordset &record, bool fromPack)
{
    // The id is not read from the row; it becomes empty text and replaces an id set earlier.
    m_templateId = Variant(QString());
    m_templateName = textOf(record, "TemplateName");
    m_templateFileName = textOf(record, "TemplateFileName");
    m_templateGroup = textOf(record, "TemplateGroup");
    // This field, OutputFileName, ControlField and a pack's COMName are taken as the record gives
    // them, without the conversion to text that textOf makes.
    m_description = record.field(QStringLiteral("Description"));
    m_outputFileName = record.field(QStringLiteral("OutputFileName"));
    m_controlField = record.field(QStringLiteral("ControlField"));
    m_templateType = textOf(record, "TemplateType");
    m_dependencies = textOf(record, "Dependencies");
    m_attributeReference = textOf(record, "AttributeReference");
    m_comName = fromPack ? record.field(QStringLiteral("COMName")) : Variant(QString());
    m_loadFromTPAK = Variant(false);
    // A pack row leaves the subfolder as it was, so an object loaded before keeps its earlier
    // value.
    if (!fromPack)
        m_deploymentSubDir = textOf(record, "DeploymentSubDir");
}
