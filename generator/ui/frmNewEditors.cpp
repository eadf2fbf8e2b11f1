// Where the main window's pages open the configuration editors. Each page button and Edit cell
// comes through one of these, then redraws its page from the repository, whatever the user did.
#include "generator/ui/frmNew.h"

#include "generator/ui/frmWizard.h"
#include "platform/forms/Seams.h"

// The property and attribute editor for a definition of kind "PROPERTY", "TABLE", "COLUMN" or
// "CODEMAP"; the editor window is not part of the program yet, so nothing opens.
void frmNew::openPropertyEditor(const QString &, const QString &) {}

// The relationship editor for one relationship of the object; not part of the program yet.
void frmNew::openRelationshipEditor(const QString &, const QString &, const QString &) {}

// The validator editor for one validator of the object; not part of the program yet.
void frmNew::openValidatorEditor(const QString &, const QString &, const QString &) {}

// The lookup editor for one column of the object; not part of the program yet.
void frmNew::openLookupEditor(const QString &, const QString &, const QString &) {}

// The attribute wizard for one object; it writes its values itself.
void frmNew::openAttributeWizard(const QString &Connection, const QString &TableName)
{
    frmWizard wizard(this);
    wizard.m_strConnection = Connection;
    wizard.m_strSelectedTable = TableName;
    seams::runModal(wizard);
}
