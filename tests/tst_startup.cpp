// Start-up: finding or creating the database file, the settings, and the
// top-level handler that reports errors and lets the program go on.
#include "shell/childframe.h"
#include "base/commandids.h"
#include "shell/mainframe.h"
#include "shell/morvekapp.h"
#include "shell/serverdlg.h"
#include "store/daodatabase.h"
#include "store/daoexception.h"
#include "store/daorecordset.h"
#include "store/mast01.h"
#include "store/databasecheck.h"
#include "store/pgpassfile.h"
#include "store/schema.h"
#include "store/serveruri.h"
#include "rawconnection.h"
#include "testsupport.h"
#include "views/leftview.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

namespace {
QString StoredPath()
{
    return CMorvekApp::Settings()->value(QStringLiteral("Database/Path")).toString();
}

// Answers the creation question with Yes, then types a name into the file dialog
// (empty: takes what is proposed) and presses Enter.
std::function<int(QDialog &)> YesThenFileName(const QString &typed)
{
    return [typed](QDialog &dialog) -> int {
        if (qobject_cast<QMessageBox *>(&dialog))
            return QMessageBox::Yes;
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!edit)
            return QDialog::Rejected;
        dialog.show();
        if (!typed.isEmpty())
            edit->setText(typed);
        QTest::keyClick(edit, Qt::Key_Return);
        return dialog.result();
    };
}

int TableCount(const QString &path)
{
    int count = -1;
    {
        auto db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('Mast00','Mast01')"), db);
            count = q.next() ? q.value(0).toInt() : -1;
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return count;
}

// A database of ours with enough rows to span many pages.
void MakeFilledDatabase(const QString &path)
{
    CSchema::CreateDatabaseFile(path);
    // Written from outside the program, so that none of its hooks (the daily backup) runs;
    // on a full disk it may not all fit.
    CRawConnection raw(path);
    raw.TryExec(QStringLiteral("BEGIN"));
    for (int i = 1; i <= 200; ++i)
        raw.TryExec(QStringLiteral("INSERT INTO Mast01 (Code, Busyo, Mem) VALUES (%1, 0, '%2')")
                        .arg(i)
                        .arg(QString(50, QLatin1Char('x'))));
    raw.TryExec(QStringLiteral("COMMIT"));
}

// The ways a start can meet its database.
enum EStart {
    declined,
    cancelled,
    randomBytes,
    zeroBytes,
    truncated,
    wrongColumns,
    newerVersion,
    locked,
    missingFolder,
    existingOtherFile,
    diskFull,
};
} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void existingStoredPathAsksNothing();
    void declining_data();
    void declining();
    void createsWithTypedName_data();
    void createsWithTypedName();
    void unwritableFolderIsReported();
    void errorInACommandIsShownAndProgramGoesOn();
    void startGoesOnWhateverTheFile_data();
    void startGoesOnWhateverTheFile();
    void existingDatabaseChosenForCreationIsUsed();
    void showCompanyReportsTheSameFault();
    void readOnlyDatabaseIsNoted();
    void failuresSayWhatHappenedFirst_data();
    void failuresSayWhatHappenedFirst();
    void serverRegisterAtStart_data();
    void serverRegisterAtStart();
    void serverChosenFromTheMenu_data();
    void serverChosenFromTheMenu();
    void storedPasswordIsDropped();

private:
    // Prepares the case; returns the file that must come through it unchanged.
    QString Prepare(EStart start);
    bool MountFullDisk(const QString &folder);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldCwd;
    QString m_mounted;
    std::unique_ptr<CRawConnection> m_holder;
};

void TestStartup::initTestCase()
{
    // A locked file is reported after the engine has waited this long for it.
    CDaoDatabase::SetBusyTimeout(50);
}

void TestStartup::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    IsolateSettings(m_dir->filePath(QStringLiteral("settings")));
    m_oldCwd = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
}

void TestStartup::cleanup()
{
    m_holder.reset();
    if (!m_mounted.isEmpty())
        QProcess::execute(QStringLiteral("umount"), {m_mounted});
    m_mounted.clear();
    QDir::setCurrent(m_oldCwd);
    CMorvekApp::Settings()->clear();
    m_dir.reset();
}

void TestStartup::existingStoredPathAsksNothing()
{
    const QString path = m_dir->filePath(QStringLiteral("elsewhere/staff.mdb"));
    QDir().mkpath(QFileInfo(path).path());
    {
        CDialogAnswers answers(YesThenFileName(path));
        CMorvekApp::Settings()->setValue(QStringLiteral("Database/Path"), path);
        theApp()->OpenOrCreateDatabase(); // creates it
    }
    QVERIFY(QFile::exists(path));
    CDialogAnswers answers([](QDialog &) { return QDialog::Rejected; });
    theApp()->OpenOrCreateDatabase();
    QVERIFY(answers.Texts().isEmpty());
    QCOMPARE(theApp()->m_strDatabasePath, path);
    QCOMPARE(CDaoRecordset::ApplicationDatabasePath(), path);
}

void TestStartup::declining_data()
{
    QTest::addColumn<bool>("answerYes");
    QTest::newRow("No to the question") << false;
    QTest::newRow("cancel in the file dialog") << true;
}

void TestStartup::declining()
{
    QFETCH(bool, answerYes);
    CDialogAnswers answers([answerYes](QDialog &dialog) -> int {
        if (qobject_cast<QMessageBox *>(&dialog))
            return answerYes ? QMessageBox::Yes : QMessageBox::No;
        return QDialog::Rejected;
    });
    // What an import killed while it filled a new register left: gone at the next start.
    const QStringList killed{m_dir->filePath(QStringLiteral("odata.mdb.importing")),
                             m_dir->filePath(QStringLiteral("odata.mdb.importing-journal"))};
    for (const QString &path : killed)
        WriteFile(path, "half");
    theApp()->OpenOrCreateDatabase();
    QCOMPARE(answers.Texts().value(0), QStringLiteral("データベースを作成します。"));
    QCOMPARE(answers.Texts().size(), answerYes ? 2 : 1);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("odata.mdb"))));
    for (const QString &path : killed)
        QVERIFY2(!QFile::exists(path), qPrintable(path));
    QVERIFY(StoredPath().isEmpty());
    QCOMPARE(theApp()->m_strDatabasePath, QStringLiteral("odata.mdb"));
}

void TestStartup::createsWithTypedName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("created");
    QTest::newRow("proposed name taken with Enter") << ""
                                                    << "odata.mdb";
    QTest::newRow("extension added") << "staff"
                                     << "staff.mdb";
    QTest::newRow("extension kept") << "meibo.mdb"
                                    << "meibo.mdb";
}

void TestStartup::createsWithTypedName()
{
    QFETCH(QString, typed);
    QFETCH(QString, created);
    CDialogAnswers answers(YesThenFileName(typed));
    theApp()->OpenOrCreateDatabase();
    const QString expected = QFileInfo(m_dir->filePath(created)).absoluteFilePath();
    QCOMPARE(theApp()->m_strDatabasePath, expected);
    QCOMPARE(StoredPath(), expected);
    QCOMPARE(TableCount(expected), 2);
    // From another directory the stored full path still finds it.
    QDir::setCurrent(QDir::tempPath());
    CDialogAnswers none([](QDialog &) { return QDialog::Rejected; });
    theApp()->OpenOrCreateDatabase();
    QVERIFY(none.Texts().isEmpty());
}

void TestStartup::unwritableFolderIsReported()
{
    const QString folder = m_dir->filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    CDialogAnswers answers(YesThenFileName(folder + QStringLiteral("/odata.mdb")));
    theApp()->OpenOrCreateDatabase();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(answers.Texts().size(), 3);
    QVERIFY2(answers.Texts().last().contains(QStringLiteral("に書き込めません")), qPrintable(answers.Texts().last()));
    QVERIFY(answers.Texts().last().contains(CDatabaseCheck::Shown(folder + QStringLiteral("/odata.mdb"))));
    QVERIFY(StoredPath().isEmpty());
    QVERIFY(!QFile::exists(folder + QStringLiteral("/odata.mdb")));
}

void TestStartup::errorInACommandIsShownAndProgramGoesOn()
{
    CDialogAnswers answers([](QDialog &) { return QMessageBox::Ok; });
    CDaoRecordset::SetApplicationDatabasePath(m_dir->filePath(QStringLiteral("missing.mdb")));
    bool after = false;
    QTimer::singleShot(0, this, [] {
        CDaoRecordset set;
        set.Open(2, QStringLiteral("[Mast00]"));
    });
    QTimer::singleShot(10, this, [&after] { after = true; });
    QTRY_VERIFY(after);
    QCOMPARE(answers.Texts().size(), 1);
    QCOMPARE(answers.Texts().first(), QStringLiteral("データベースファイル「%1」を開けません。\nファイルが見つかりません。")
                                          .arg(CDatabaseCheck::Shown(m_dir->filePath(QStringLiteral("missing.mdb")))));
}

bool TestStartup::MountFullDisk(const QString &folder)
{
    QDir().mkpath(folder);
    QProcess mount;
    mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                          QStringLiteral("size=64k"), QStringLiteral("tmpfs"), folder});
    if (!mount.waitForFinished() || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
        return false;
    m_mounted = folder;
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(512, 'f');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    return true;
}

QString TestStartup::Prepare(EStart start)
{
    const QString odata = m_dir->filePath(QStringLiteral("odata.mdb"));
    switch (start) {
    case declined:
    case cancelled:
        return odata;
    case randomBytes: {
        QByteArray bytes(8192, Qt::Uninitialized);
        QRandomGenerator generator(4711);
        for (char &byte : bytes)
            byte = char(generator.bounded(256));
        WriteFile(odata, bytes);
        return odata;
    }
    case zeroBytes:
        WriteFile(odata, {});
        return odata;
    case truncated:
        MakeFilledDatabase(odata);
        WriteFile(odata, ReadFile(odata).left(ReadFile(odata).size() / 2));
        return odata;
    case wrongColumns: {
        CRawConnection raw(odata);
        raw.Exec(QStringLiteral("CREATE TABLE Mast00 (ID INTEGER PRIMARY KEY, Parent long, Code long, Name varchar(60))"));
        raw.Exec(QStringLiteral("CREATE TABLE Mast01 (ID INTEGER PRIMARY KEY, Code long, Name varchar(60))"));
        return odata;
    }
    case newerVersion: {
        CSchema::CreateDatabaseFile(odata);
        CRawConnection raw(odata);
        raw.Exec(QStringLiteral("PRAGMA user_version = %1").arg(CDaoDatabase::kSchemaVersion + 1));
        return odata;
    }
    case locked:
        MakeFilledDatabase(odata);
        m_holder = std::make_unique<CRawConnection>(odata);
        m_holder->Exec(QStringLiteral("BEGIN EXCLUSIVE"));
        m_holder->Exec(QStringLiteral("DELETE FROM Mast01 WHERE Code = 1"));
        return odata;
    case missingFolder: {
        const QString path = m_dir->filePath(QStringLiteral("unplugged/odata.mdb"));
        CMorvekApp::Settings()->setValue(QStringLiteral("Database/Path"), path);
        return path;
    }
    case existingOtherFile: {
        const QString path = m_dir->filePath(QStringLiteral("notes.txt"));
        WriteFile(path, QStringLiteral("会議メモ\n").toUtf8().repeated(50));
        return path;
    }
    case diskFull:
        if (!MountFullDisk(m_dir->filePath(QStringLiteral("full"))))
            return {};
        return m_dir->filePath(QStringLiteral("full/odata.mdb"));
    }
    return {};
}

void TestStartup::startGoesOnWhateverTheFile_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("cause");
    QTest::newRow("No to the question") << int(declined) << "ファイルが見つかりません。";
    QTest::newRow("cancel in the file dialog") << int(cancelled) << "ファイルが見つかりません。";
    QTest::newRow("random bytes") << int(randomBytes) << "データベースではないか、壊れています。";
    QTest::newRow("zero bytes") << int(zeroBytes) << "ファイルが空です";
    QTest::newRow("cut off halfway") << int(truncated) << "途中で切れていて、壊れています。";
    QTest::newRow("tables without their columns") << int(wrongColumns) << "必要な表や項目がありません";
    QTest::newRow("made by a newer version") << int(newerVersion) << "新しい版の Morvek で作られた";
    QTest::newRow("locked by another program") << int(locked) << "ほかのプログラムが使用中です。";
    QTest::newRow("folder gone") << int(missingFolder) << "が見つかりません。ドライブやネットワーク";
    QTest::newRow("create over a file not ours") << int(existingOtherFile) << "置き換えません";
    QTest::newRow("create on a full disk") << int(diskFull) << "ディスクがいっぱい";
}

void TestStartup::startGoesOnWhateverTheFile()
{
    QFETCH(int, start);
    QFETCH(QString, cause);
    const QString watched = Prepare(EStart(start));
    if (watched.isEmpty())
        QSKIP("no small file system can be mounted here to fill");
    const bool creating = start == cancelled || start == existingOtherFile || start == diskFull;
    const QString storedBefore = StoredPath();
    const bool existed = QFile::exists(watched);
    const QByteArray before = ReadFile(watched);
    const QString journal = watched + QStringLiteral("-journal");
    const bool journalBefore = QFile::exists(journal);

    CDialogAnswers answers([&](QDialog &dialog) -> int {
        if (auto *box = qobject_cast<QMessageBox *>(&dialog))
            return box->text() == QStringLiteral("データベースを作成します。") && creating ? QMessageBox::Yes
                                                                                           : QMessageBox::No;
        auto *files = qobject_cast<QFileDialog *>(&dialog);
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!files || !edit || start == cancelled)
            return QDialog::Rejected;
        // As after "置き換えますか" answered はい for a file that is there.
        edit->setText(watched);
        return QDialog::Accepted;
    });
    QVERIFY(theApp()->InitInstance());

    CMainFrame *frame = theApp()->GetMainFrame();
    QVERIFY(frame && frame->isVisible());
    QCOMPARE(frame->GetChildFrames().size(), 1);
    QCOMPARE(frame->GetChildFrames().first()->GetLeftPane()->topLevelItemCount(), 0);
    QVERIFY(frame->GetAction(ID_SHOW_COMPANY));

    const QString shown = CDatabaseCheck::Shown(watched);
    QStringList told;
    for (const QString &text : answers.Texts())
        if (text.contains(shown) && text.contains(cause))
            told.append(text);
    QVERIFY2(told.size() == 1, qPrintable(answers.Texts().join(QStringLiteral("\n----\n"))));
    // Japanese first; the engine's own words, if any, only after a blank line.
    QVERIFY2(told.first().startsWith(QStringLiteral("データベースファイル「")), qPrintable(told.first()));

    QCOMPARE(QFile::exists(watched), existed);
    QCOMPARE(ReadFile(watched), before);
    QCOMPARE(QFile::exists(journal), journalBefore);
    QCOMPARE(StoredPath(), storedBefore);
}

void TestStartup::existingDatabaseChosenForCreationIsUsed()
{
    const QString path = m_dir->filePath(QStringLiteral("kept.mdb"));
    MakeFilledDatabase(path);
    const QByteArray before = ReadFile(path);
    CDialogAnswers answers([&path](QDialog &dialog) -> int {
        if (qobject_cast<QMessageBox *>(&dialog))
            return QMessageBox::Yes;
        dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(path);
        return QDialog::Accepted;
    });
    theApp()->OpenOrCreateDatabase();
    QCOMPARE(answers.Texts().size(), 3);
    QVERIFY2(answers.Texts().last().contains(QStringLiteral("置き換えずにこのファイルを使います")),
             qPrintable(answers.Texts().last()));
    QCOMPARE(StoredPath(), path);
    QCOMPARE(theApp()->m_strDatabasePath, path);
    QCOMPARE(ReadFile(path), before);
}

void TestStartup::showCompanyReportsTheSameFault()
{
    Prepare(randomBytes);
    QString atStart;
    {
        CDialogAnswers answers([](QDialog &) { return QMessageBox::Ok; });
        QVERIFY(theApp()->InitInstance());
        QCOMPARE(answers.Texts().size(), 1);
        atStart = answers.Texts().first();
    }
    CMainFrame *frame = theApp()->GetMainFrame();
    for (CChildFrame *child : frame->GetChildFrames())
        delete child;
    frame->UpdateCommandUI();
    QVERIFY(frame->GetAction(ID_SHOW_COMPANY)->isEnabled());

    // Through the event loop, as a click on the menu runs it.
    CDialogAnswers answers([](QDialog &) { return QMessageBox::Ok; });
    QTimer::singleShot(0, frame->GetAction(ID_SHOW_COMPANY), &QAction::trigger);
    QTRY_COMPARE(frame->GetChildFrames().size(), 1);
    QCOMPARE(answers.Texts(), QStringList{atStart});
}

void TestStartup::readOnlyDatabaseIsNoted()
{
    const QString path = m_dir->filePath(QStringLiteral("odata.mdb"));
    MakeFilledDatabase(path);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    CDialogAnswers answers([](QDialog &) { return QMessageBox::Ok; });
    QVERIFY(theApp()->InitInstance());
    QVERIFY2(answers.Texts().isEmpty(), qPrintable(answers.Texts().join(u'\n')));
    // The company window shows the file's units all the same.
    QCOMPARE(theApp()->GetMainFrame()->GetChildFrames().size(), 1);
    QTRY_VERIFY(theApp()->GetMainFrame()->statusBar()->currentMessage().contains(
        QStringLiteral("「%1」は読み取り専用").arg(CDatabaseCheck::Shown(path))));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

void TestStartup::failuresSayWhatHappenedFirst_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("first");
    QTest::newRow("read-only file") << "read-only"
                                    << "データベースファイルが読み取り専用のため書き込めません。";
    QTest::newRow("disk full") << "full"
                               << "ディスクがいっぱいのため書き込めません。";
    QTest::newRow("damaged") << "damaged"
                             << "データベースファイルが壊れています。";
}

void TestStartup::failuresSayWhatHappenedFirst()
{
    QFETCH(QString, fault);
    QFETCH(QString, first);
    QString path = m_dir->filePath(QStringLiteral("odata.mdb"));
    if (fault == QLatin1String("full")) {
        if (!MountFullDisk(m_dir->filePath(QStringLiteral("full"))))
            QSKIP("no small file system can be mounted here to fill");
        QFile::remove(m_mounted + QStringLiteral("/filler"));
        path = m_mounted + QStringLiteral("/odata.mdb");
    }
    MakeFilledDatabase(path);
    if (fault == QLatin1String("read-only")) {
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
    } else if (fault == QLatin1String("damaged")) {
        // Garbage over the tables' pages, the file's head and schema left whole.
        QVERIFY(DamageDataPages(path) > 1);
    }
    CDaoRecordset::SetApplicationDatabasePath(path);
    QString told;
    try {
        CMast01 set;
        set.Open();
        for (int i = 0; i < 100000; ++i) {
            set.AddNew();
            set.m_Code = 1000 + i;
            set.m_Mem = QString(60, QLatin1Char('m'));
            set.Update();
        }
    } catch (const CDaoException &error) {
        told = error.GetErrorMessage();
    }
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    QVERIFY2(told.startsWith(first), qPrintable(told));
}

void TestStartup::serverRegisterAtStart_data()
{
    QTest::addColumn<QString>("holds");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QStringList>("told");               // a piece of each message shown, in order
    QTest::addColumn<CDatabaseCheck::EProblem>("after"); // what the database is afterwards
    const QString ask = QStringLiteral("データベースを作成します。");
    QTest::newRow("empty, made") << "nothing" << QMessageBox::Yes << QStringList{ask} << CDatabaseCheck::EProblem::none;
    QTest::newRow("empty, declined") << "nothing" << QMessageBox::No << QStringList{ask}
                                     << CDatabaseCheck::EProblem::serverEmpty;
    QTest::newRow("ours, used as it is") << "ours" << QMessageBox::Yes << QStringList{} << CDatabaseCheck::EProblem::none;
    QTest::newRow("someone else's, untouched")
        << "foreign" << QMessageBox::Yes << QStringList{QStringLiteral("何も変えずにおきます。")}
        << CDatabaseCheck::EProblem::foreignDatabase;
}

// The stored path may name a register on a server: found, made with consent, or refused.
void TestStartup::serverRegisterAtStart()
{
    QFETCH(QString, holds);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QStringList, told);
    QFETCH(CDatabaseCheck::EProblem, after);
    const QString uri = TestServerUri();
    if (uri.isEmpty())
        QSKIP("PostgreSQL not tested: set MORVEK_TEST_PGURI (scripts/test.sh starts a server)");
    ClearTestServer(uri);
    if (holds == QLatin1String("ours"))
        CSchema::CreateDatabaseFile(uri);
    if (holds == QLatin1String("foreign")) {
        // Only a table of somebody else's is left.
        CSchema::CreateDatabaseFile(uri);
        CDaoDatabase db;
        db.Open(uri);
        db.ExecuteAll({QStringLiteral("CREATE TABLE Payroll (Amount INTEGER)"), QStringLiteral("DROP TABLE Mast01"),
                       QStringLiteral("DROP TABLE Mast00")});
    }
    CMorvekApp::Settings()->setValue(QStringLiteral("Database/Path"), uri);
    QStringList texts;
    {
        CDialogAnswers answers([answer](QDialog &dialog) -> int {
            return qobject_cast<QMessageBox *>(&dialog) ? int(answer) : int(QDialog::Rejected);
        });
        theApp()->OpenOrCreateDatabase();
        texts = answers.Texts();
    }
    QCOMPARE(texts.size(), told.size());
    for (int i = 0; i < told.size(); ++i)
        QVERIFY2(texts[i].contains(told[i]), qPrintable(texts[i]));
    QCOMPARE(theApp()->m_strDatabasePath, uri);
    CDaoDatabase db;
    try {
        db.Open(uri);
        QCOMPARE(CDatabaseCheck::EProblem::none, after);
    } catch (const CDaoException &error) {
        QCOMPARE(error.Problem(), after);
    }
    db.Close();
    ClearTestServer(uri);
}

void TestStartup::serverChosenFromTheMenu_data()
{
    QTest::addColumn<QString>("typed");    // "server": the test server's URI
    QTest::addColumn<QString>("password"); // typed apart
    QTest::addColumn<bool>("save");        // パスワードを保存する
    QTest::addColumn<QString>("told");     // a piece of the message, empty when none
    QTest::newRow("not a URI") << "staff.mdb" << QString() << false << QStringLiteral("「postgresql://」で始まる");
    QTest::newRow("no server there") << "postgresql://morvek@127.0.0.1:1/none" << QString() << false
                                     << QStringLiteral("を開けません。");
    QTest::newRow("password in the URI, unencoded")
        << "postgresql://morvek:Zq/9#x?@127.0.0.1:1/none" << QString() << true << QStringLiteral("を開けません。");
    QTest::newRow("the server's register") << "server" << QString() << false << QString();
    QTest::newRow("the server's register, password kept") << "server"
                                                          << "apart" << true << QString();
    QTest::newRow("the server's register, password not kept") << "server"
                                                              << "apart" << false << QString();
}

// The menu's way to a register on a server: used and remembered only when it is
// usable; its password never in a message or the settings, and in PostgreSQL's
// password file only when the user ticks the box.
void TestStartup::serverChosenFromTheMenu()
{
    QFETCH(QString, typed);
    QFETCH(QString, password);
    QFETCH(bool, save);
    QFETCH(QString, told);
    const QString pgpass = QDir::current().filePath(QStringLiteral("pgpass"));
    QFile::remove(pgpass);
    qputenv("PGPASSFILE", QFile::encodeName(pgpass));
    const bool onServer = typed == QLatin1String("server");
    if (onServer) {
        typed = TestServerUri();
        if (typed.isEmpty())
            QSKIP("PostgreSQL not tested: set MORVEK_TEST_PGURI (scripts/test.sh starts a server)");
        ClearTestServer(typed);
        CSchema::CreateDatabaseFile(typed);
        if (password == QLatin1String("apart")) {
            password = CServerUri::Password(typed);
            typed = CServerUri::WithoutPassword(typed);
        }
    }
    const QString secret = !password.isEmpty() ? password : CServerUri::Password(typed);
    const QString file = QDir::current().filePath(QStringLiteral("odata.mdb"));
    CSchema::CreateDatabaseFile(file);
    CMorvekApp::Settings()->setValue(QStringLiteral("Database/Path"), file);
    {
        CDialogAnswers none([](QDialog &) { return QDialog::Rejected; });
        QVERIFY(theApp()->InitInstance());
    }
    QStringList texts;
    {
        CDialogAnswers answers([typed, password, save](QDialog &dialog) -> int {
            if (auto *server = qobject_cast<CServerDlg *>(&dialog)) {
                server->UriEdit()->setText(typed);
                server->PasswordEdit()->setText(password);
                server->SaveBox()->setChecked(save);
                return QDialog::Accepted;
            }
            return QMessageBox::Ok;
        });
        theApp()->GetMainFrame()->GetAction(ID_OPEN_SERVER)->trigger();
        texts = answers.Texts();
    }
    const bool used = told.isEmpty();
    QCOMPARE(texts.size(), used ? 1 : 2); // the question, then the refusal if any
    if (!used)
        QVERIFY2(texts[1].contains(told), qPrintable(texts[1]));
    const QString entered = CServerUri::WithPassword(typed, password);
    QCOMPARE(theApp()->m_strDatabasePath, used ? entered : file);
    QCOMPARE(CDaoRecordset::ApplicationDatabasePath(), used ? entered : file);
    QCOMPARE(StoredPath(), used ? CServerUri::WithoutPassword(typed) : file);
    QCOMPARE(theApp()->GetMainFrame()->GetChildFrames().size(), 1);
    // The test server's password is also its user's name, which may show; the unencoded one must not, in part either.
    const QString leak = secret == CServerUri::UserName(typed) ? QLatin1Char(':') + secret + QLatin1Char('@') : secret;
    CMorvekApp::Settings()->sync();
    const QByteArray settings = ReadFile(CMorvekApp::Settings()->fileName());
    QVERIFY(leak.isEmpty() || !settings.contains(leak.toUtf8()));
    QVERIFY(!settings.contains("Zq") && !settings.contains("9#x"));
    for (const QString &text : texts) {
        QVERIFY2(leak.isEmpty() || !text.contains(leak), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("Zq")) && !text.contains(QStringLiteral("9#x")), qPrintable(text));
    }
    QCOMPARE(QFileInfo::exists(pgpass), used && save && !secret.isEmpty());
    if (QFileInfo::exists(pgpass)) {
        QCOMPARE(QFileInfo(pgpass).permissions(),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
        QVERIFY(ReadFile(pgpass).endsWith(":" + CPgPassFile::Escaped(secret).toUtf8() + "\n"));
    }
    if (used && onServer)
        ClearTestServer(entered);
}

// A password an older version left in the settings is used once and not kept, nor shown.
void TestStartup::storedPasswordIsDropped()
{
    CMorvekApp::Settings()->setValue(QStringLiteral("Database/Path"),
                                     QStringLiteral("postgresql://morvek:Zq9secret@127.0.0.1:1/none"));
    CDialogAnswers answers([](QDialog &) { return QMessageBox::Ok; });
    QVERIFY(theApp()->InitInstance());
    QCOMPARE(StoredPath(), QStringLiteral("postgresql://morvek@127.0.0.1:1/none"));
    CMorvekApp::Settings()->sync();
    QVERIFY(!ReadFile(CMorvekApp::Settings()->fileName()).contains("Zq9secret"));
    QVERIFY(!answers.Texts().isEmpty()); // nothing listens there
    for (const QString &text : answers.Texts())
        QVERIFY2(!text.contains(QStringLiteral("Zq9secret")), qPrintable(text));
}

int main(int argc, char *argv[])
{
    CMorvekApp app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
