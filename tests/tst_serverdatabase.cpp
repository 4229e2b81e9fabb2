// A register on a PostgreSQL server: what start-up finds there, and what it says
// when it cannot get in.
#include "rawconnection.h"
#include "testsupport.h"
#include "store/daobackend.h"
#include "store/daobackends.h"
#include "store/daodatabase.h"
#include "store/daoexception.h"
#include "store/databasecheck.h"
#include "store/daorecordset.h"
#include "store/mast00.h"
#include "store/schema.h"

#include <QSqlDatabase>
#include <QTest>
#include <QUrl>

class TestServerDatabase final : public QObject
{
    Q_OBJECT

private slots:
    void engineFollowsTheName_data();
    void engineFollowsTheName();
    void refusedConnections_data();
    void refusedConnections();
    void emptyDatabaseIsMadeOnceAndUsed();
    void databaseHoldingOtherThingsIsLeftAlone();
    void idsAreNeverHandedOutTwice();

private:
    static QString WithServer(const QString &user, const QString &password, const QString &database);
};

QString TestServerDatabase::WithServer(const QString &user, const QString &password, const QString &database)
{
    QUrl url(TestServerUri());
    url.setUserName(user);
    url.setPassword(password);
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

void TestServerDatabase::engineFollowsTheName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("server");
    QTest::addColumn<QString>("shown");
    QTest::newRow("URI") << "postgresql://morvek:secret@db.example:5433/register?sslmode=require" << true
                         << "postgresql://morvek@db.example:5433/register";
    QTest::newRow("short scheme, capitals") << "POSTGRES://morvek@db/register" << true << "postgres://morvek@db/register";
    QTest::newRow("password with unencoded / # ? @")
        << "postgresql://morvek:secret/#?@secret@db:5432/register" << true << "postgresql://morvek@db:5432/register";
    QTest::newRow("password in the query")
        << "postgresql://morvek@db/register?password=secret@x" << true << "postgresql://morvek@";
    QTest::newRow("file named after it") << "postgresql.mdb" << false << "postgresql.mdb";
    QTest::newRow("folder named after it") << "postgresql:/register.mdb" << false << "postgresql:/register.mdb";
}

void TestServerDatabase::engineFollowsTheName()
{
    QFETCH(QString, name);
    QFETCH(bool, server);
    QFETCH(QString, shown);
    const CDaoBackend &backend = CDaoBackends::For(name);
    QCOMPARE(&backend == &CDaoBackends::Server(), server);
    // Backups and the file's identity belong to files only.
    QCOMPARE(backend.KeepsBackups(), !server);
    QCOMPARE(backend.HasFileIdentity(), !server);
    QVERIFY2(CDatabaseCheck::Shown(name).endsWith(shown), qPrintable(CDatabaseCheck::Shown(name)));
    QVERIFY(!CDatabaseCheck::Shown(name).contains(QLatin1String("secret")));
}

void TestServerDatabase::refusedConnections_data()
{
    QTest::addColumn<QString>("uri");      // "server:" names the test server's user, password, database
    QTest::addColumn<QString>("expected"); // the cause, as the user reads it
    QTest::newRow("no database named") << "postgresql://morvek@localhost:5432/"
                                       << "の書き方が正しくありません。";
    QTest::newRow("port not a number") << "postgresql://morvek@localhost:54x2/register"
                                       << "の書き方が正しくありません。";
    QTest::newRow("parameter without value, a blank") << "postgresql://morvek@localhost/register?sslmode=a b"
                                                      << "の書き方が正しくありません。";
    QTest::newRow("nothing listens") << "postgresql://morvek:secret@127.0.0.1:1/register"
                                     << "サーバー「127.0.0.1:1」に接続できません。";
    QTest::newRow("wrong password") << "server:morvek:wrong:register_test"
                                    << "がユーザー「morvek」の接続を認めません。";
    QTest::newRow("unknown user") << "server:nobody:wrong:register_test"
                                  << "がユーザー「nobody」の接続を認めません。";
    QTest::newRow("missing database") << "server:morvek:morvek:no_such_register"
                                      << "にデータベース「no_such_register」がありません。";
}

void TestServerDatabase::refusedConnections()
{
    QFETCH(QString, uri);
    QFETCH(QString, expected);
    if (uri.startsWith(QLatin1String("server:"))) {
        if (TestServerUri().isEmpty())
            QSKIP("PostgreSQL not tested: set MORVEK_TEST_PGURI (scripts/test.sh starts a server)");
        const QStringList parts = uri.split(u':');
        uri = WithServer(parts[1], parts[2], parts[3]);
        expected.prepend(QStringLiteral("サーバー「%1:%2」").arg(QUrl(uri).host()).arg(QUrl(uri).port()));
    }
    CDaoDatabase db;
    try {
        db.Open(uri);
        QFAIL("opened");
    } catch (const CDaoException &error) {
        const QString text = error.GetErrorMessage();
        QVERIFY2(text.contains(expected), qPrintable(text));
        QVERIFY2(text.startsWith(QStringLiteral("データベース「postgresql://")), qPrintable(text));
        // A password never reaches the screen.
        QVERIFY2(!text.contains(QLatin1String("secret")) && !text.contains(QLatin1String(":wrong@")), qPrintable(text));
    }
    QVERIFY(!db.IsOpen());
}

void TestServerDatabase::emptyDatabaseIsMadeOnceAndUsed()
{
    if (TestServerUri().isEmpty())
        QSKIP("PostgreSQL not tested: set MORVEK_TEST_PGURI (scripts/test.sh starts a server)");
    const QString uri = TestServerUri();
    ClearTestServer(uri);
    CDaoDatabase db;
    try {
        db.Open(uri);
        QFAIL("an empty database was taken for a register");
    } catch (const CDaoException &error) {
        QCOMPARE(error.Problem(), CDatabaseCheck::EProblem::serverEmpty);
    }
    CSchema::CreateDatabaseFile(uri);
    db.Open(uri);
    QCOMPARE(db.Connection().driverName(), QStringLiteral("QPSQL"));
    CRawConnection raw(uri);
    // Four of ours, the two tables' keys, the key of the folded names beside Mast01, and
    // the change history's key with its index.
    QCOMPARE(raw.Scalar(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = 'public'")).toInt(), 9);
    // A second creation finds the register there and changes nothing.
    raw.Exec(QStringLiteral("INSERT INTO Mast00 (Parent, Code, Name) VALUES (0, 1, 'head')"));
    QVERIFY_THROWS_EXCEPTION(CDaoException, CSchema::CreateDatabaseFile(uri));
    QCOMPARE(raw.Scalar(QStringLiteral("SELECT count(*) FROM Mast00")).toInt(), 1);
}

void TestServerDatabase::databaseHoldingOtherThingsIsLeftAlone()
{
    if (TestServerUri().isEmpty())
        QSKIP("PostgreSQL not tested: set MORVEK_TEST_PGURI (scripts/test.sh starts a server)");
    const QString uri = TestServerUri();
    ClearTestServer(uri);
    CRawConnection raw(uri);
    raw.Exec(QStringLiteral("CREATE TABLE invoices (no integer)"));
    raw.Exec(QStringLiteral("INSERT INTO invoices VALUES (7)"));
    CDaoDatabase db;
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            if (attempt == 0)
                db.Open(uri);
            else
                CSchema::CreateDatabaseFile(uri);
            QFAIL("a foreign database was used");
        } catch (const CDaoException &error) {
            QCOMPARE(error.Problem(), CDatabaseCheck::EProblem::foreignDatabase);
            QVERIFY2(error.Lead().contains(QStringLiteral("社員台帳ではないもの")), qPrintable(error.Lead()));
        }
    }
    QCOMPARE(raw.Column(QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = 'public'")),
             QStringList{"invoices"});
    QCOMPARE(raw.Scalar(QStringLiteral("SELECT no FROM invoices")).toInt(), 7);
}

void TestServerDatabase::idsAreNeverHandedOutTwice()
{
    if (TestServerUri().isEmpty())
        QSKIP("PostgreSQL not tested: set MORVEK_TEST_PGURI (scripts/test.sh starts a server)");
    const QString uri = TestServerUri();
    ClearTestServer(uri);
    CSchema::CreateDatabaseFile(uri);
    CDaoRecordset::SetApplicationDatabasePath(uri);
    CMast00 units;
    units.Open();
    QList<qint64> ids;
    for (int i = 0; i < 3; ++i) {
        units.AddNew();
        units.m_Code = i;
        units.Update();
        ids << units.GetLastModifiedBookmark();
    }
    QCOMPARE(ids, QList<qint64>({1, 2, 3}));
    units.SetBookmark(3);
    units.Delete();
    units.AddNew();
    units.Update();
    QCOMPARE(units.GetLastModifiedBookmark(), 4);
    units.Close();
    CDaoRecordset::SetApplicationDatabasePath(QString());
}

QTEST_GUILESS_MAIN(TestServerDatabase)
#include "tst_serverdatabase.moc"
