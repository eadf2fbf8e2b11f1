// Fuzz target: any template text compiled and applied to a small project document, through
// the same steps a generation run takes (include tags, compiler, transform, output passes).
#include "generator/engine/XSLProcess.h"
#include "platform/com/ComError.h"
#include "platform/com/WorkCheckpoint.h"
#include "platform/forms/MessageBox.h"
#include "tests/fuzz/FuzzTargets.h"

#include <QTemporaryDir>

namespace fuzz {

namespace {

// Messages the compiler shows (an unknown tag) are answered at once.
class SilentMessages : public MessagePresenter
{
public:
    int present(const QString &, int, const QString &) override { return vb::OK; }
};

class SilentWhileAlive
{
public:
    SilentWhileAlive() : m_previous(setMessagePresenter(std::make_shared<SilentMessages>())) {}
    ~SilentWhileAlive() { setMessagePresenter(m_previous); }

private:
    std::shared_ptr<MessagePresenter> m_previous;
};

const QString projectDocument = QStringLiteral(
    "<?xml version=\"1.0\"?>\r\n<Body><Property><FilePrefix>kv</FilePrefix><Namespace>Acme</Namespace></Property>"
    "<Table><TableName>Orders</TableName><TableType>TABLE</TableType>"
    "<Column><ColumnName>A</ColumnName><Type>int</Type><AllowNull>True</AllowNull></Column>"
    "<Column><ColumnName>B</ColumnName><Type>varchar</Type><AllowNull>False</AllowNull></Column>"
    "<PrimaryKey><Column><ColumnName>A</ColumnName></Column></PrimaryKey>"
    "<Relationship><Table><TableName>Lines</TableName><Column><ColumnName>C</ColumnName></Column></Table>"
    "<RelationshipLinkColumn><ParentColumn><Column><ColumnName>A</ColumnName></Column></ParentColumn>"
    "<ChildColumn><Column><ColumnName>C</ColumnName></Column></ChildColumn></RelationshipLinkColumn></Relationship>"
    "</Table><Tables><Table><TableName>Orders</TableName></Table><Table><TableName>Lines</TableName></Table></Tables>"
    "</Body>\r\n");

} // namespace

void templateCompiler(const uint8_t *data, size_t size)
{
    int passes = 0;
    const checkpoint::ScopedHook budget([&] { return ++passes > stepBudget; });
    const SilentWhileAlive silent;
    // Include tags look in an empty templates folder of their own.
    static const QTemporaryDir applicationFolder;
    XSLProcess process;
    process.Load(QStringLiteral("Project"), applicationFolder.path());
    process.setTemplateFileName(QStringLiteral("Fuzz.kvt"));
    process.setTemplateName(QStringLiteral("Fuzz"));
    process.setTemplateType(size % 2 ? QStringLiteral("GLOBAL") : QStringLiteral("TABLE"));
    process.setXMLSourceText(projectDocument);
    try {
        process.compileTemplateText(QString::fromUtf8(bytes(data, size)));
        process.ApplyXSLStyleSheet();
    } catch (const ComError &e) {
        if (e.number() != 123 && e.number() != 124)
            throw FuzzFailure("a template fails with an error other than 123 or 124: " + std::string(e.what()));
    }
}

} // namespace fuzz
