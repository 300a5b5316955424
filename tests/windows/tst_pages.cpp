// The pages opened from the main window's menus, on fake services.

#include "app/Module1.h"
#include "app/frmMain.h"
#include "app/frmMoney.h"
#include "app/frmSplash.h"
#include "fakes/Fakes.h"
#include "pages/frmWC2k3.h"
#include "platform/Controls.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

namespace {
template <class T> T* child(Form& form, const char* name) {
    auto* found = form.window()->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s in %s", name, form.formDesign().name);
    return found;
}

struct PagesGame : FakeGame {
    PagesGame() {
        Module1::Main(nav);
        QTest::mouseClick(get<frmSplash>().window()->client(), Qt::LeftButton);
        QTest::keyClick(get<frmMoney>().txtSum(), Qt::Key_Return);
        messages.shown.clear();
    }
    void menu(const char* item) { child<QAction>(get<frmMain>(), item)->trigger(); }
};
} // namespace

class TestPages : public QObject {
    Q_OBJECT
private slots:
    void worldCupPageShowsItsDesign();
    void worldCupPageAnswersEnterButNotEscape();
};

void TestPages::worldCupPageShowsItsDesign() {
    PagesGame game;
    game.menu("mnuMatchWC");
    frmWC2k3& page = game.get<frmWC2k3>();
    FormWindow* window = page.window();
    QVERIFY(game.shown(WindowKind::WC2k3));
    QCOMPARE(window->windowTitle(), QStringLiteral("World Cup 2003"));
    QCOMPARE(window->client()->size(), QSize(312, 171));
    QCOMPARE(window->windowType(), Qt::Tool); // no taskbar entry
    QVERIFY(!window->windowIcon().isNull());
    auto* result = child<QLabel>(page, "lblResult");
    QCOMPARE(result->text(), QStringLiteral("\"By Then, Indian Fans will have bribed all the "
                                            "World Cup Teams and India Will Win.\""));
    // The prediction wraps inside its label, which keeps its size.
    QVERIFY(result->wordWrap());
    QCOMPARE(result->size(), QSize(201, 89));
    QVERIFY(result->heightForWidth(201) > result->fontMetrics().height() * 2);
    QCOMPARE(child<QLabel>(page, "lblAuthor")->text(),
             QStringLiteral("-Annonymous (Not related with the developers of this Game)"));
    auto* emblem = child<QLabel>(page, "imgWC");
    QCOMPARE(emblem->geometry(), QRect(224, 8, 82, 82));
    QCOMPARE(emblem->pixmap().size(), QSize(82, 82));
    auto* ok = child<GraphicalButton>(page, "btnOK");
    QCOMPARE(ok->picture().size(), QSize(129, 25));
    QCOMPARE(window->focusWidget(), ok);
}

void TestPages::worldCupPageAnswersEnterButNotEscape() {
    PagesGame game;
    FormWindow* main = game.get<frmMain>().window();
    game.menu("mnuMatchWC");
    frmWC2k3& page = game.get<frmWC2k3>();
    FormWindow* window = page.window();
    QVERIFY(FakeGame::activate(window));
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(game.shown(WindowKind::WC2k3));
    QTest::keyClick(window, Qt::Key_Return);
    QVERIFY(!game.shown(WindowKind::WC2k3));
    QVERIFY(game.loaded(WindowKind::WC2k3));
    QVERIFY(game.shown(WindowKind::Main));
    QCOMPARE(game.get<frmMain>().window(), main);

    // Shown again, it is the same page; closed from its frame, it is made afresh.
    game.menu("mnuMatchWC");
    QCOMPARE(page.window(), window);
    window->close();
    FakeGame::settle();
    QVERIFY(!game.loaded(WindowKind::WC2k3));
    game.menu("mnuMatchWC");
    QVERIFY(game.shown(WindowKind::WC2k3));
    QVERIFY(page.window() != nullptr);
    QVERIFY(game.messages.shown.isEmpty());
}

QTEST_MAIN(TestPages)
#include "tst_pages.moc"
