#pragma once

// Both database sides of the option tests: the Access edge-case fixture as
// the source and a SQLite file made for the test as the target, published
// in the global store as the application does.

#include "app/factory/UConvertSessionObjectFactory.h"
#include "app/factory/UDBObjectFactory.h"
#include "app/globals/UGlobalStore.h"
#include "db/UDbClasses.h"
#include "db/UUniConnection.h"
#include "db/UUniQuery.h"
#include "parsing/UParsingClasses.h"
#include "sql/USqlClasses.h"
#include "tests/support/UTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tarnwick::test {

/// A test that needs both sides; Open() skips it when the fixtures are absent.
class SidesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RegisterDbClasses();
        RegisterParsingClasses();
        RegisterSqlClasses();
    }

    void TearDown() override {
        TGlobalStore::SetSourceDBFactory(nullptr);
        TGlobalStore::SetTargetDBFactory(nullptr);
        TGlobalStore::SetSourceConvertFactory(nullptr);
        TGlobalStore::SetTargetConvertFactory(nullptr);
    }

    /// Logs on to the source fixture and to a new target file holding the
    /// tables of the statements.
    void Open(const QStringList& targetTables) {
        m_source = std::make_unique<TDBObjectFactory>(QStringLiteral("Access"));
        m_source->Connection().SetDatabase(FixturesDir() +
                                           QStringLiteral("/access/edge_V2000.mdb"));
        m_source->Connection().Connect();
        m_target = std::make_unique<TDBObjectFactory>(QStringLiteral("Sqlite"));
        m_target->Connection().SetDatabase(m_dir.filePath(QStringLiteral("target.sqlite")));
        m_target->Connection().CreateDatabase();
        m_target->Connection().Connect();
        for (const QString& sql : targetTables) {
            TUniQuery query(&m_target->Connection());
            query.SetSQL(sql);
            query.Execute();
        }
        TGlobalStore::SetSourceDBFactory(m_source.get());
        TGlobalStore::SetTargetDBFactory(m_target.get());
        m_sourceConvert.SetConnection(&m_source->Connection());
        m_targetConvert.SetConnection(&m_target->Connection());
        TGlobalStore::SetSourceConvertFactory(&m_sourceConvert);
        TGlobalStore::SetTargetConvertFactory(&m_targetConvert);
    }

    /// A copy of a session file of tests/options/sessions in the temporary folder.
    QString CopySession(const QString& name) {
        const QString path = m_dir.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(Golden(name), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

    static QString Golden(const QString& name) {
        return QStringLiteral(TARNWICK_SESSIONS_DIR "/") + name;
    }

    static QByteArray Bytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir m_dir;
    TDBToDBSessionObjectFactory m_factory;
    std::unique_ptr<TDBObjectFactory> m_source;
    std::unique_ptr<TDBObjectFactory> m_target;
    TDBConvertObjectFactory m_sourceConvert;
    TDBConvertObjectFactory m_targetConvert;
};

} // namespace tarnwick::test
