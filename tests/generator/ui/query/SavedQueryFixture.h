// A query frame on the sample database with a repository behind it: a project whose connection
// "Sample" names the sample database, so that queries can be saved and opened again.
#pragma once

#include "generator/core/RepositorySchema.h"
#include "generator/core/RepositorySession.h"
#include "generator/core/UIDataLayer.h"
#include "generator/core/modGlobals.h"
#include "generator/ui/query/frmDemo.h"
#include "generator/ui/query/frmNewQuery.h"
#include "tests/generator/ui/query/QueryFrameFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

#include <functional>

class SavedQueryFixture : public QueryFrameFixture
{
protected:
    void SetUp() override
    {
        QueryFrameFixture::SetUp();
        const QString repository = dir.filePath(QStringLiteral("KavoTool.dat"));
        RepositorySchema::createRepository(repository);
        gInternalConnectionString = RepositorySchema::connectionString(repository);
        gUIDataLayer = std::make_unique<UIDataLayer>();
        gUIDataLayer->setConnectionString(gInternalConnectionString);
        gUIDataLayer->SetNewProject(QStringLiteral("Web"));
        gUIDataLayer->SetCurrentProject(QStringLiteral("Web"));
        useConnection(QStringLiteral("Sample"), sampleConnection);
    }

    void TearDown() override
    {
        frame.reset();
        QApplication::processEvents();
        RepositorySession::closeAll();
        gUIDataLayer.reset();
        gInternalConnectionString.clear();
    }

    // Registers the project connection and points the frame at it.
    void useConnection(const QString &name, const QString &connectionString)
    {
        gUIDataLayer->SetConnection(name, connectionString, QStringLiteral("SQLITE"));
        frame->ConnectionName = name;
        connectionOfFrame = connectionString;
    }

    // A new child on the frame's connection, or the stored query when name is given.
    frmDemo *open(const QString &name = QString())
    {
        frame->SelectedQuery = name;
        EXPECT_TRUE(frame->MakeConnection(connectionOfFrame)) << messages.lastPrompt().toStdString();
        QApplication::processEvents();
        return frame->children().isEmpty() ? nullptr : frame->children().last();
    }

    // The name dialog answers: each entry is typed and OK clicked; an empty entry cancels.
    // Returns how often the dialog was shown.
    std::function<int(QDialog &)> typeNames(const QStringList &names)
    {
        return [this, names](QDialog &dialog) {
            ++nameDialogs;
            auto &form = dynamic_cast<frmNewQuery &>(dialog);
            dialogConnection = form.ConnectionName;
            for (const QString &name : names) {
                if (name.isEmpty()) {
                    form.btnCancel->click();
                    break;
                }
                form.txtQueryName->setText(name);
                form.btnOK->click();
                if (!form.QueryName().isEmpty())
                    break;
            }
            return form.result();
        };
    }

    QString repositoryValue(const QString &sql)
    {
        auto rows = RepositorySession::open(gInternalConnectionString, sql, ado::adOpenStatic, ado::adLockReadOnly);
        return rows.eof() ? QStringLiteral("<no row>") : rows.field(0).toString();
    }

    QStringList repositoryColumn(const QString &sql)
    {
        auto rows = RepositorySession::open(gInternalConnectionString, sql, ado::adOpenStatic, ado::adLockReadOnly);
        QStringList out;
        for (; !rows.eof(); rows.moveNext())
            out << rows.field(0).toString();
        return out;
    }

    QString connectionOfFrame;
    int nameDialogs = 0;
    QString dialogConnection;
};
