// The Generate command's checks.
#include "generator/ui/GeneratePreconditions.h"

#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/engine/modFolder.h"
#include "platform/com/VbConstants.h"
#include "platform/forms/MessageBox.h"

namespace GenerateMessages {

// Decides whether a generation run may start, by reading the project's stored settings and
// selections through the data layer. The checks run one after another and stop at the first
// refusal, mostly with a message box shown here. Two of them, the folder confirmation and the
// output file comparison, do their own reporting, so their failure returns without a second
// message.
QString missingProperties(const QString &list)
{
    return QStringLiteral("You have not entered values for the following required global properties:") + vbCrLf + list;
}

QString schemaErrors()
{
    return QStringLiteral("You have errors in your schema that must be fixed before you can generate code.") + vbCrLf
        + vbCrLf + QStringLiteral("View the Schema Errors section to see which tables need to be fixed.");
}

} // namespace GenerateMessages

namespace {

// Returns false in every case, so a check can show its message and leave in one statement.
bool refuse(const QString &message)
{
    MsgBox(message, vb::Information);
    return false;
}

QString text(const ado::Recordset &rows, const QString &field)
{
    const Variant value = rows.field(field);
    return value.isNull() ? QString() : value.toString();
}

} // namespace

bool checkGeneratePreconditions(const QString &projectName)
{
    using namespace GenerateMessages;
    auto details = gUIDataLayer->GetProjectDetails();
    if (details.eof())
        return refuse(NoProjectRow);
    const QString selected = text(details, QStringLiteral("SelectedDeploymentDir"));
    QString folder;
    // Only "1" to "4" name a folder field: "2" reads DeploymentDir2. With another value or Null,
    // folder stays empty and the next check refuses.
    if (selected == QLatin1String("1") || selected == QLatin1String("2") || selected == QLatin1String("3")
        || selected == QLatin1String("4"))
        folder = text(details, QStringLiteral("DeploymentDir") + selected);
    if (folder.isEmpty())
        return refuse(NoFolder);
    bool createFolder = false;
    if (!ConfirmFolderPath(folder, &createFolder))
        return false; // it has told the user why, or the user declined to create the folder
    if (gUIDataLayer->GetConnectionsForProject().eof())
        return refuse(NoConnection);
    // Reads the project again instead of using the row fetched before the folder question, and so
    // tests once more that there is one.
    auto again = gUIDataLayer->GetProjectDetails();
    if (again.eof() || text(again, QStringLiteral("LastExtractedDateTime")).trimmed().isEmpty())
        return refuse(NotExtracted);
    if (gUIDataLayer->SameOutputFileError())
        return false; // it has shown the templates that share an output file
    // An empty table selection is refused only when the count of selected table templates is not
    // zero; other templates can run without a table.
    if (gUIDataLayer->GetSelectedTableCount() == 0 && gUIDataLayer->GetSelectedTableTemplateCount() != 0)
        return refuse(NoTable);
    if (gUIDataLayer->GetSelectedTemplateCount() == 0)
        return refuse(NoTemplate);
    if (projectName.trimmed().isEmpty())
        return refuse(NoProject);
    const QString missing = gUIDataLayer->CheckMissingProperties();
    if (!missing.isEmpty())
        return refuse(missingProperties(missing));
    if (gUIDataLayer->GetErrorCount_SelectedOnly() > 0)
        return refuse(schemaErrors());
    // The folder the user agreed to is made only once every check has passed: a refused run
    // leaves nothing behind.
    if (createFolder)
        CreatePath(folder);
    return true;
}
