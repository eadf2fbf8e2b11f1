// One template's catalogue record as the repository keeps it: what the generation run hands to
// the output writer and the compiler (file name, type, name, attribute reference, output name,
// deployment subfolder).
#pragma once

#include "platform/com/Variant.h"

#include <QString>

#include <optional>

namespace ado {
class Recordset;
}

class Template
{
public:
    Variant TemplateId() const { return m_templateId; }
    void setTemplateId(const Variant &value) { m_templateId = value; }
    Variant TemplateFileName() const { return m_templateFileName; }
    void setTemplateFileName(const Variant &value) { m_templateFileName = value; }
    Variant TemplateGroup() const { return m_templateGroup; }
    void setTemplateGroup(const Variant &value) { m_templateGroup = value; }
    Variant Description() const { return m_description; }
    void setDescription(const Variant &value) { m_description = value; }
    Variant TemplateName() const { return m_templateName; }
    void setTemplateName(const Variant &value) { m_templateName = value; }
    Variant ControlField() const { return m_controlField; }
    void setControlField(const Variant &value) { m_controlField = value; }
    Variant OutputFileName() const { return m_outputFileName; }
    void setOutputFileName(const Variant &value) { m_outputFileName = value; }
    Variant TemplateType() const { return m_templateType; }
    void setTemplateType(const Variant &value) { m_templateType = value; }
    Variant COMName() const { return m_comName; }
    void setCOMName(const Variant &value) { m_comName = value; }
    bool LoadFromTPAK() const { return m_loadFromTPAK.toBool(); }
    void setLoadFromTPAK(bool value) { m_loadFromTPAK = Variant(value); }
    Variant AttributeReference() const { return m_attributeReference; }
    void setAttributeReference(const Variant &value) { m_attributeReference = value; }
    Variant Dependencies() const { return m_dependencies; }
    void setDependencies(const Variant &value) { m_dependencies = value; }
    Variant DeploymentSubDir() const { return m_deploymentSubDir; }
    void setDeploymentSubDir(const Variant &value) { m_deploymentSubDir = value; }

    // Loads the record of the template file (of the template pack comName when given). A file
    // name without a record changes nothing.
    void Load(const QString &templateFileName, const std::optional<Variant> &comName = std::nullopt);

    // Takes the current row of a tblTemplate (or, fromPack, tblTemplateTPAK) record set.
    void setFromRecord(const ado::Recordset &record, bool fromPack);

private:
    Variant m_templateId;
    Variant m_templateFileName;
    Variant m_templateGroup;
    Variant m_description;
    Variant m_templateName;
    Variant m_controlField;
    Variant m_outputFileName;
    Variant m_templateType;
    Variant m_comName;
    Variant m_loadFromTPAK;
    Variant m_attributeReference;
    Variant m_dependencies;
    Variant m_deploymentSubDir;
};
