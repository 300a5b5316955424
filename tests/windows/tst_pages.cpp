// The pages opened from the main window's menus, on fake services.

#include "app/Module1.h"
#include "app/Startup.h"
#include "app/frmMain.h"
#include "app/frmMoney.h"
#include "app/frmSplash.h"
#include "fakes/Fakes.h"
#include "pages/frmLinks.h"
#include "pages/frmReadme.h"
#include "pages/frmWC2k3.h"
#include "platform/forms/Controls.h"
#include "platform/forms/RichTextBox.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace forms;

namespace {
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
    // The game's look and its stand-in fonts, as players get them.
    void initTestCase() { configureApplication(*qApp); }
    void worldCupPageShowsItsDesign();
    void worldCupPageAnswersEnterButNotEscape();
    void everyLinkOpensItsOwnAddressOnADoubleClick();
    void linksCarryTheirDesign();
    void readmeKeepsItsPlaceUntilClosed();
    void readmeLinesFitTheBox();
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

void TestPages::everyLinkOpensItsOwnAddressOnADoubleClick() {
    PagesGame game;
    game.menu("mnuFileLinks");
    frmLinks& links = game.get<frmLinks>();
    QVERIFY(game.shown(WindowKind::Links));
    QStringList addresses;
    for (const frmLinks::Link& link : frmLinks::kLinks) {
        auto* control = child<QWidget>(links, link.control);
        QTest::mouseClick(control, Qt::LeftButton);
        QVERIFY2(game.launcher.targets.isEmpty(), link.control);
        QTest::mouseDClick(control, Qt::LeftButton);
        QTest::mouseDClick(control, Qt::LeftButton);
        QCOMPARE(game.launcher.targets, QStringList({QString::fromLatin1(link.address),
                                                     QString::fromLatin1(link.address)}));
        addresses << game.launcher.targets.first();
        game.launcher.targets.clear();
    }
    addresses.removeDuplicates();
    QCOMPARE(addresses.size(), 16);
    // The hint line and the heading are only text; keys on the page, not on a link, do
    // nothing either.
    for (const char* name : {"Label10", "lblGames"})
        QTest::mouseDClick(child<QLabel>(links, name), Qt::LeftButton);
    QTest::keyClick(links.window(), Qt::Key_Return);
    QTest::keyClick(links.window(), Qt::Key_Space);
    QVERIFY(game.launcher.targets.isEmpty());
    QVERIFY(game.shown(WindowKind::Links));
    QVERIFY(game.shown(WindowKind::Main));

    // As a player does it: Tab down the page from the banner, and Enter or Space on
    // each link as it has the focus opens that link's address, once. (Showing the page
    // again puts the focus back on the banner.)
    game.menu("mnuFileLinks");
    QVERIFY(FakeGame::activate(links.window()));
    for (int i = 0; i < 16; ++i) {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        QCOMPARE(focused->objectName(), QString::fromLatin1(frmLinks::kLinks[i].control));
        QTest::keyClick(focused, i % 2 ? Qt::Key_Space : Qt::Key_Return);
        QCOMPARE(game.launcher.targets,
                 QStringList{QString::fromLatin1(frmLinks::kLinks[i].address)});
        game.launcher.targets.clear();
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    QVERIFY(game.shown(WindowKind::Links));
}

void TestPages::linksCarryTheirDesign() {
    PagesGame game;
    game.menu("mnuFileLinks");
    frmLinks& links = game.get<frmLinks>();
    FormWindow* window = links.window();
    QCOMPARE(window->windowTitle(), QStringLiteral("Links"));
    QCOMPARE(window->client()->size(), QSize(477, 537));
    QCOMPARE(window->cursor().shape(), Qt::BitmapCursor);
    // Labels size themselves to their captions. The free stand-in for Arial keeps the
    // design widths within a pixel or two; the bold stand-in for Times New Roman runs
    // up to about 3% wider at this size.
    const struct {
        const char* name;
        int left, top, width;
    } labels[] = {
        {"Label1", 360, 1560, 1215},    {"Label2", 360, 2040, 1320},    {"Label3", 360, 2520, 810},
        {"Label4", 360, 3000, 1590},    {"Label5", 360, 3480, 3345},    {"Label6", 360, 3960, 945},
        {"Label7", 360, 4440, 885},     {"Label8", 360, 4920, 1920},    {"Label9", 360, 5400, 3990},
        {"lblMine", 360, 5880, 1215},   {"lblVantle", 480, 6600, 2550}, {"lblC2K", 480, 6960, 1725},
        {"lblEmpire", 480, 7320, 3930}, {"lblInTC", 480, 7680, 2775}};
    for (const auto& label : labels) {
        auto* control = child<QLabel>(links, label.name);
        QCOMPARE(control->pos(), QPoint(label.left / 15, label.top / 15));
        const int design = label.width / 15;
        const int slack = label.left == 360 ? 2 : design * 4 / 100;
        QVERIFY2(qAbs(control->width() - design) <= slack,
                 qPrintable(QStringLiteral("%1 is %2 wide, not %3")
                                .arg(label.name)
                                .arg(control->width())
                                .arg(design)));
    }
    // The pictures are their pictures plus a 2-pixel border.
    QCOMPARE(child<QLabel>(links, "picBexo")->geometry(), QRect(16, 16, 324, 84));
    QCOMPARE(child<QLabel>(links, "picQorv")->geometry(), QRect(264, 136, 204, 204));
    QCOMPARE(child<QLabel>(links, "picBexo")->toolTip(), QStringLiteral("Cricket Games Hut"));
    QVERIFY(child<QLabel>(links, "lblGames")->font().underline());

    // Closed from its frame, the page comes back fresh.
    window->close();
    FakeGame::settle();
    QVERIFY(!game.loaded(WindowKind::Links));
    game.menu("mnuFileLinks");
    QVERIFY(game.shown(WindowKind::Links));
}

void TestPages::readmeKeepsItsPlaceUntilClosed() {
    PagesGame game;
    FormWindow* main = game.get<frmMain>().window();
    game.menu("mnuHelpReadme");
    frmReadme& readme = game.get<frmReadme>();
    FormWindow* window = readme.window();
    QVERIFY(game.shown(WindowKind::Readme));
    QCOMPARE(window->windowTitle(), QStringLiteral("Readme"));
    QCOMPARE(window->client()->size(), QSize(522, 400));
    QCOMPARE(window->windowType(), Qt::Tool);
    QVERIFY(window->windowIcon().isNull());
    auto* text = child<RichTextBox>(readme, "rtf1");
    auto* ok = child<QWidget>(readme, "btnOK");
    QCOMPARE(text->geometry(), QRect(32, 16, 457, 345));
    QCOMPARE(ok->geometry(), QRect(176, 368, 137, 25));
    QCOMPARE(window->focusWidget(), text);
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->document()->firstBlock().text(), QStringLiteral("The Wicketvale"));
    QScrollBar* scroll = text->verticalScrollBar();
    QCOMPARE(scroll->value(), 0);
    QVERIFY(scroll->maximum() > 0);

    // OK keeps the place the player scrolled to.
    scroll->setValue(scroll->maximum() / 2);
    const int place = scroll->value();
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!game.shown(WindowKind::Readme));
    QVERIFY(game.shown(WindowKind::Main));
    QCOMPARE(game.get<frmMain>().window(), main);
    game.menu("mnuHelpReadme");
    QCOMPARE(readme.window(), window);
    QCOMPARE(scroll->value(), place);

    // A bigger window moves nothing.
    window->resize(window->size() + QSize(200, 150));
    QCOMPARE(text->geometry(), QRect(32, 16, 457, 345));
    QCOMPARE(ok->geometry(), QRect(176, 368, 137, 25));

    // Closed from its frame, it starts from the top again.
    window->close();
    FakeGame::settle();
    QVERIFY(!game.loaded(WindowKind::Readme));
    game.menu("mnuHelpReadme");
    QCOMPARE(child<RichTextBox>(readme, "rtf1")->verticalScrollBar()->value(), 0);
}

// Each line of the document is one line in the box, as written: none wraps onto a second.
void TestPages::readmeLinesFitTheBox() {
    PagesGame game;
    game.menu("mnuHelpReadme");
    auto* text = child<RichTextBox>(game.get<frmReadme>(), "rtf1");
    QTextDocument* document = text->document();
    document->documentLayout()->documentSize(); // lays out the whole document
    QStringList wrapped;
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (!block.next().isValid() && block.text().isEmpty())
            break; // behind the last paragraph mark
        ++lines;
        if (block.layout()->lineCount() != 1)
            wrapped << QStringLiteral("%1 lines: %2")
                           .arg(block.layout()->lineCount())
                           .arg(block.text());
    }
    QCOMPARE(lines, 79);
    QVERIFY2(wrapped.isEmpty(), qPrintable(QStringLiteral("%1 lines wrap; the first: %2")
                                               .arg(wrapped.size())
                                               .arg(wrapped.value(0))));
}

QTEST_MAIN(TestPages)
#include "tst_pages.moc"
