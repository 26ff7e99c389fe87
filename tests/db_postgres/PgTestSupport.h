#pragma once

// A connection to the test server named by MIXCORTE_PG, each test in a
// schema of its own that is dropped afterwards.

#include "SqliteTestSupport.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QtGlobal>

#include <atomic>

namespace vdb::test {

class PostgresTest : public ConnectionReads {
protected:
    void SetUp() override
    {
        server_ = qEnvironmentVariable("MIXCORTE_PG");
        if (server_.isEmpty()) GTEST_SKIP() << "MIXCORTE_PG names no PostgreSQL server (scripts/test.sh starts one)";
        static std::atomic<int> count{0};
        schema_ = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++count);
        db().execute(QStringLiteral("create schema ") + schema_, {});
    }

    void TearDown() override
    {
        if (schema_.isEmpty()) return;
        main_.reset();
        connect()->execute(QStringLiteral("drop schema ") + schema_ + QStringLiteral(" cascade"), {});
    }

    // A new connection working in the test's schema (also when it connects again).
    std::unique_ptr<Connection> connect() const
    {
        return openConnection(QStringLiteral("POSTGRESQL"),
            {QStringLiteral("SERVER NAME=%1 options=-csearch_path=%2").arg(server_, schema_)});
    }

    Connection& db()
    {
        if (!main_) main_ = connect();
        return *main_;
    }

    // The value of key=value in the server text (user, password, ...).
    QString serverPart(const QString& key) const
    {
        const QRegularExpression part(QStringLiteral("(?:^|\\s)%1=(\\S+)").arg(key));
        return part.match(server_).captured(1);
    }

    // The server text without the user and password.
    QString serverWithoutLogon() const
    {
        static const QRegularExpression logon(QStringLiteral("(?:^|\\s)(?:user|password)=\\S+"));
        return QString(server_).remove(logon).trimmed();
    }

    void run(const QStringList& statements)
    {
        for (const QString& sql : statements) db().execute(sql, {});
    }

    QString server_;
    QString schema_;
    std::unique_ptr<Connection> main_;
};

} // namespace vdb::test
