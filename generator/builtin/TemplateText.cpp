// Catalogue reads answer from the built-in records; texts are read from the program's resources.
#include "generator/builtin/TemplateText.h"

#include "generator/builtin/TemplateCatalogue.h"
#include "generator/core/UILogicLayer.h"
#include "platform/com/ComError.h"

#include <QFile>

namespace {

// Inclusive upper end of the attribute index that GetTemplateAttribute accepts, whatever the
// number of attributes a template declares.
constexpr int maxAttributeIndex = 100;

const QString tableScripts = QStringLiteral("TableScripts.kvs");
const QString columnScripts = QStringLiteral("ColumnScripts.kvs");

// The indexed properties and GetTemplateAttribute all come through here, so the range rule and the
// step from catalogue positions to list elements stand in one place: index 1 reads element 0. The
// result refers into the catalogue's own list and is not a copy.
const builtin::TemplateRecord &recordAt(int index)
{
    const auto &records = builtin::templateRecords();
    // The test has to come before at(), which checks its argument only by an assertion and so not
    // in release builds. With 56 records, 0 and 57 both raise the error.
    if (index < 1 || index > records.size())
        throw ComError::standard(vbErr::SubscriptOutOfRange);
    return records.at(index - 1);
}

// Reads the whole resource as UTF-8. A resource that cannot be opened raises the same error as an
// unknown name, so a caller cannot tell the two cases apart.
QString resourceText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ComError(TemplateText::UnknownFileNameError, QStringLiteral("Kavogen"),
                       TemplateText::UnknownFileNameText);
    // Line ends become CR LF whatever the line ends of the file in the source checkout.
    return ConvertToCrLf(QString::fromUtf8(file.readAll()));
}

} // namespace

const QString TemplateText::UnknownFileNameText = QStringLiteral("Invalid/Unknown File Name");

QDate TemplateText::ReleaseDate() const
{
    return QDate(2002, 9, 26);
}

int TemplateText::Count() const
{
    return int(builtin::templateRecords().size());
}

QString TemplateText::TemplateFileName(int index) const
{
    return recordAt(index).fileName;
}

QString TemplateText::GroupName(int index) const
{
    return recordAt(index).group;
}

QString TemplateText::TemplateName(int index) const
{
    return recordAt(index).name;
}

QString TemplateText::Description(int index) const
{
    return recordAt(index).description;
}

QString TemplateText::OutputFileName(int index) const
{
    return recordAt(index).outputFileName;
}

QString TemplateText::TemplateType(int index) const
{
    return recordAt(index).type;
}

QString TemplateText::AttributeCount(int index) const
{
    // The number is handed out as text: three attributes give "3", none gives "0".
    return QString::number(recordAt(index).attributes.size());
}

QString TemplateText::DeploymentSubDir(int index) const
{
    // Called for its range check alone, the record being dropped: without it an index of 0 would
    // give an empty string instead of error 9.
    recordAt(index);
    return QString();
}

QString TemplateText::Dependencies(int index) const
{
    // As in DeploymentSubDir, the call only makes a wrong index raise an error.
    recordAt(index);
    return QString();
}

QString TemplateText::AttributeReference(int index) const
{
    return recordAt(index).attributeReference;
}

void TemplateText::GetTemplateAttribute(int templateIndex, int attributeIndex, QString &templateFileName,
                                        QString &attributeName, QString &description, QString &check,
                                        QString &list, QString &required, QString &level) const
{
    // Both indexes are checked before an output is written, so the caller's variables keep their
    // values when an error is raised.
    const auto &entry = recordAt(templateIndex);
    if (attributeIndex < 0 || attributeIndex > maxAttributeIndex)
        throw ComError::standard(vbErr::SubscriptOutOfRange);
    // For a template with three attributes, 0 and 4 to 100 come here, while 101 has already raised
    // the error. All seven outputs are cleared, the file name too, so nothing from an earlier call
    // in the same variables can pass for a result.
    if (attributeIndex == 0 || attributeIndex > entry.attributes.size()) {
        templateFileName = attributeName = description = check = list = required = level = QString();
        return;
    }
    const auto &attribute = entry.attributes.at(attributeIndex - 1);
    templateFileName = entry.fileName;
    attributeName = attribute.name;
    description = attribute.description;
    check = attribute.check;
    list = attribute.list;
    required = attribute.required;
    level = attribute.level;
}

QString TemplateText::GetFileText(const QString &fileName) const
{
    return withTrail(QStringLiteral("TemplateText.GetFileText"), [&] {
        // The name must equal a catalogue entry before it becomes part of a resource path.
        for (const auto &entry : builtin::templateRecords()) {
            if (entry.fileName == fileName)
                return resourceText(QStringLiteral(":/kavo/builtin/templates/") + fileName);
        }
        // The two scripts lie in a directory of their own and are tried after the catalogue, so a
        // record with the same file name would win.
        if (fileName == columnScripts || fileName == tableScripts)
            return resourceText(QStringLiteral(":/kavo/builtin/scripts/") + fileName);
        throw ComError(UnknownFileNameError, QStringLiteral("Kavogen"), UnknownFileNameText);
    });
}
