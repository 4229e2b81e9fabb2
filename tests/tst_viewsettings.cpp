// What the windows looked like is there again when the company window opens
// anew, for the register it belongs to.
#include "shell/viewsettings.h"
#include "shellfixture.h"
#include "support/registerbuilder.h"
#include "views/leftview.h"
#include "views/listcolumns.h"
#include "views/morvekview.h"
#include "views/unaffiliateddlg.h"

#include <QHeaderView>
#include <QSplitter>

class TestViewSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { StartIn(m_dir); }

    void groupPerRegister_data();
    void groupPerRegister();
    void restoredWhenOpenedAgain();

private:
    QTemporaryDir m_dir;
};

void TestViewSettings::groupPerRegister_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");
    QTest::newRow("a file by its full path") << "odata.mdb" << QDir::current().filePath("odata.mdb") << true;
    QTest::newRow("two files") << "odata.mdb"
                               << "other.mdb" << false;
    QTest::newRow("a server whatever the password") << "postgresql://u:one@host/reg"
                                                    << "postgresql://u:two@host/reg" << true;
    QTest::newRow("two servers") << "postgresql://u@host/reg"
                                 << "postgresql://u@other/reg" << false;
}

void TestViewSettings::groupPerRegister()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);
    QCOMPARE(CViewSettings::GroupOf(first) == CViewSettings::GroupOf(second), same);
    QVERIFY(!CViewSettings::GroupOf(first).contains(QStringLiteral("one")));
}

void TestViewSettings::restoredWhenOpenedAgain()
{
    const qint32 company = CRegisterBuilder::AddUnit({0, 1, QStringLiteral("本社")});
    const qint32 sales = CRegisterBuilder::AddUnit({company, 1, QStringLiteral("営業部")});
    const qint32 first = CRegisterBuilder::AddUnit({sales, 1, QStringLiteral("第一課")});
    CRegisterBuilder::AddUnit({0, 2, QStringLiteral("支社")});
    CRegisterBuilder::AddEmployee(
        {.code = 1, .busyo = first, .name = QStringLiteral("山田"), .kana = QStringLiteral("やまだ")});
    CRegisterBuilder::AddEmployee(
        {.code = 2, .busyo = first, .name = QStringLiteral("佐藤"), .kana = QStringLiteral("さとう")});
    CloseCompanyWindows();
    theApp()->OnShowCompany();

    CChildFrame *window = Frame()->GetChildFrames().first();
    CMorvekView *list = window->GetRightPane();
    QVERIFY(window->GetLeftPane()->RevealUnit(first));
    list->SetViewStyle(CMorvekView::EViewStyle::report);
    list->GetColumns()->SortBy(CUnitContentsModel::kanaColumn, Qt::DescendingOrder);
    list->GetColumns()->SetColumnShown(CUnitContentsModel::unitColumn, false);
    list->GetHeader()->moveSection(list->GetHeader()->visualIndex(CUnitContentsModel::telColumn), 0);
    list->GetHeader()->resizeSection(CUnitContentsModel::telColumn, 123);
    window->GetSplitter()->setSizes({150, 500});
    list->GetUnaffiliatedWindow()->resize(321, 234);
    Frame()->resize(900, 700);
    CViewSettings::SaveMainFrame(*Frame());
    CloseCompanyWindows();

    Frame()->resize(640, 480);
    CViewSettings::RestoreMainFrame(*Frame());
    QCOMPARE(Frame()->size(), QSize(900, 700));
    theApp()->OnShowCompany();
    window = Frame()->GetChildFrames().first();
    list = window->GetRightPane();
    CLeftView *tree = window->GetLeftPane();
    QCOMPARE(CLeftView::UnitId(tree->currentItem()), first);
    QVERIFY(tree->currentItem()->parent()->isExpanded());
    QVERIFY(tree->currentItem()->parent()->parent()->isExpanded());
    QVERIFY(!tree->topLevelItem(1)->isExpanded());
    QCOMPARE(list->GetCurrentUnit(), first);
    QCOMPARE(list->GetViewStyle(), CMorvekView::EViewStyle::report);
    QCOMPARE(list->GetColumns()->SortColumn(), int(CUnitContentsModel::kanaColumn));
    QCOMPARE(list->GetColumns()->SortOrder(), Qt::DescendingOrder);
    QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("山田"));
    QVERIFY(!list->GetColumns()->IsColumnShown(CUnitContentsModel::unitColumn));
    QCOMPARE(list->GetHeader()->logicalIndex(0), int(CUnitContentsModel::telColumn));
    QCOMPARE(list->GetHeader()->sectionSize(CUnitContentsModel::telColumn), 123);
    // The tree keeps its width; the list takes the rest.
    QCOMPARE(window->GetSplitter()->sizes().first(), 150);
    QCOMPARE(list->GetUnaffiliatedWindow()->size(), QSize(321, 234));
}

int main(int argc, char *argv[])
{
    CMorvekApp app(argc, argv);
    TestViewSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_viewsettings.moc"
