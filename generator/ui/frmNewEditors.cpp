// Where the main window's pages open the configuration editors. Each page button and Edit cell
// comes through one of these, then redraws its page from the repository, whatever the user did.
#include "generator/ui/frmNew.h"

#include "generator/ui/frmDropdown.h"
#include "generator/ui/frmNewProperty.h"
#include "generator/ui/frmNewRelationship.h"
#include "generator/ui/frmNewValidator.h"
#include "generator/ui/frmWizard.h"
#include "platform/forms/Seams.h"

// The property and attribute editor for a definition of kind "PROPERTY", "TABLE", "COLUMN" or
// "CODEMAP".
void frmNew::openPropertyEditor(const QString &AttributeName, const QString &AttributeType)
{
    frmNewProperty::edit(this, AttributeName, AttributeType);
}

// The relationship editor for one relationship of the object; a new editor every time.
void frmNew::openRelationshipEditor(const QString &Connection, const QString &TableName, const QString &Relationship)
{
    frmNewRelationship::edit(this, Connection, TableName, Relationship);
}

// The validator editor for one validator of the object; a new editor every time.
void frmNew::openValidatorEditor(const QString &Connection, const QString &TableName, const QString &Validator)
{
    frmNewValidator::edit(this, Connection, TableName, Validator);
}

// The lookup editor for one column of the object.
void frmNew::openLookupEditor(const QString &Connection, const QString &TableName, const QString &Column)
{
    frmDropdown::edit(this, Connection, TableName, Column);
}

// The attribute wizard for one object; it writes its values itself.
void frmNew::openAttributeWizard(const QString &Connection, const QString &TableName)
{
    frmWizard wizard(this);
    wizard.m_strConnection = Connection;
    wizard.m_strSelectedTable = TableName;
    seams::runModal(wizard);
}
