// The catalogue loader of the shared logic module: one pass over the catalogue, writing through
// the data-access object so that the repository's own rules for definitions apply.
#include "generator/builtin/LoadBuiltInTemplates.h"

#include "generator/builtin/TemplateText.h"
#include "generator/core/RepositoryTransaction.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "platform/com/ComError.h"
#include "platform/forms/Seams.h"

namespace {

// Writes the definitions of one template, chosen by its 1-based place in the catalogue. Every
// attribute is written under the file name the catalogue hands back with it, and a level spelled
// in any other way than the three below is passed over without an error.
void loadAttributes(UIDataLayer &data, const TemplateText &catalogue, int index)
{
    const int count = catalogue.AttributeCount(index).toInt();
    for (int a = 1; a <= count; ++a) {
        QString fileName, name, description, check, list, required, level;
        catalogue.GetTemplateAttribute(index, a, fileName, name, description, check, list, required, level);
        if (level == QLatin1String("Column")) {
            // The check gets the same values as the write and runs first, so it sees the
            // repository as it stood before this definition went in.
            data.CheckTemplateAttributeChanged(fileName, name, description, check, list, required,
                                               QStringLiteral("COLUMN"));
            data.SetTemplateColumnAttribute(fileName, name, description, check, list, required);
        } else if (level == QLatin1String("Table")) {
            data.CheckTemplateAttributeChanged(fileName, name, description, check, list, required,
                                               QStringLiteral("TABLE"));
            data.SetTemplateTableAttribute(fileName, name, description, check, list, required);
        } else if (level == QLatin1String("Global")) {
            // A global attribute has no setter of its own: it goes through the table setter, told
            // apart by the extra true argument.
            data.CheckTemplateAttributeChanged(fileName, name, description, check, list, required,
                                               QStringLiteral("GLOBAL"));
            data.SetTemplateTableAttribute(fileName, name, description, check, list, required, Variant(true));
        }
    }
}

} // namespace

void LoadBuiltInTemplates()
{
    withTrail(QStringLiteral("UILogicLayer.LoadBuiltInTemplates"), [] {
        // Tested before the transaction is opened, so a call without a data layer raises an error
        // and touches nothing.
        if (!gUIDataLayer)
            throw ComError::standard(vbErr::ObjectVariableNotSet);
        UIDataLayer &data = *gUIDataLayer;
        const TemplateText catalogue;
        // Read once, so that all templates of one load carry the same time.
        const QDateTime now = seams::clock().now();

        RepositoryTransaction transaction(data.ConnectionString());
        // Clearing comes after the transaction starts; outside it, a failure further down would
        // leave the repository without its templates.
        data.ClearTemplates();
        for (int i = 1; i <= catalogue.Count(); ++i) {
            data.SetTemplate(catalogue.TemplateFileName(i), catalogue.GroupName(i), catalogue.TemplateName(i),
                             catalogue.Description(i), catalogue.OutputFileName(i), catalogue.TemplateType(i),
                             catalogue.Dependencies(i), catalogue.AttributeReference(i),
                             catalogue.DeploymentSubDir(i), now);
            loadAttributes(data, catalogue, i);
        }
        // Reached only when every template and attribute went in; an error thrown earlier leaves
        // the block with nothing committed.
        transaction.commit();
    });
}
