// The control with the focus shows it, from the moment its window appears and after a
// click, in the game's own look: a dotted rectangle inside a button's face, a frame on
// a picture or link, the caret in a text box, the highlighted frame of a list.

#include "app/Module1.h"
#include "app/frmMoney.h"
#include "app/frmSplash.h"
#include "fakes/Fakes.h"
#include "match/frmMOpt.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace forms;

namespace {
struct FocusGame : FakeGame {
    FocusGame() {
        writeFile("MATCH.TXT", "Dry pitch\r\n");
        writeFile("RESULTS.TXT", "Rain saved India\r\n");
        Module1::Main(nav);
        QTest::mouseClick(get<frmSplash>().window()->client(), Qt::LeftButton);
        QTest::keyClick(get<frmMoney>().txtSum(), Qt::Key_Return);
        messages.shown.clear();
    }
};

QImage picture(QWidget* control) {
    return control->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Where the control drawn with the focus differs from the same control without it.
QList<QPoint> focusMarks(QWidget* control) {
    control->repaint();
    const QImage focused = picture(control);
    control->clearFocus();
    const QImage plain = picture(control);
    control->setFocus(Qt::OtherFocusReason);
    QList<QPoint> marks;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            if (focused.pixel(x, y) != plain.pixel(x, y))
                marks.append({x, y});
    return marks;
}

QRect boundsOf(const QList<QPoint>& points) {
    QRect bounds;
    for (const QPoint& p : points)
        bounds |= QRect(p, QSize(1, 1));
    return bounds;
}

bool onBorder(const QPoint& p, const QRect& r) {
    return p.x() == r.left() || p.x() == r.right() || p.y() == r.top() || p.y() == r.bottom();
}

// A button's dotted rectangle: on every other pixel of a one-pixel rectangle inside the
// face and nowhere else, black on a light face, white on a dark one.
void expectDottedRectangle(QWidget* control) {
    const QList<QPoint> marks = focusMarks(control);
    QVERIFY2(!marks.isEmpty(), "the focus is not shown");
    const QRect bounds = boundsOf(marks);
    QVERIFY2(control->rect().adjusted(2, 2, -2, -2).contains(bounds),
             "the focus is not drawn inside the face");
    QVERIFY(bounds.width() > 4 && bounds.height() > 4);
    const QImage focused = picture(control);
    const QRgb first = focused.pixel(marks.first());
    QVERIFY2(first == qRgb(0, 0, 0) || first == qRgb(255, 255, 255), "dots are black or white");
    const int phase = (marks.first().x() + marks.first().y()) % 2;
    for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
        for (int x = bounds.left(); x <= bounds.right(); ++x) {
            const QPoint p(x, y);
            const bool dot = onBorder(p, bounds) && (x + y) % 2 == phase;
            if (dot)
                QCOMPARE(focused.pixel(p), first);
            else
                QVERIFY2(!marks.contains(p), qPrintable(QStringLiteral("a mark at %1,%2 off the "
                                                                       "dotted rectangle")
                                                            .arg(x)
                                                            .arg(y)));
        }
    }
}

// A picture or a link: a rectangle round it, whatever the picture under it.
void expectFrame(QWidget* control) {
    const QList<QPoint> marks = focusMarks(control);
    QVERIFY2(!marks.isEmpty(), "the focus is not shown");
    const QRect bounds = boundsOf(marks);
    for (const QPoint& p : marks)
        QVERIFY2(onBorder(p, bounds), "a mark off the focus rectangle");
}

// A text box: the caret, a thin upright line where the caret stands.
void expectCaret(QLineEdit* box) {
    const QList<QPoint> marks = focusMarks(box);
    const QRect caret = static_cast<TextBox*>(box)->caretRect();
    QVERIFY2(
        std::any_of(marks.begin(), marks.end(), [&](const QPoint& p) { return caret.contains(p); }),
        "no caret is drawn");
}

void expectFocusShown(QWidget* control) {
    QVERIFY(control);
    if (auto* box = qobject_cast<QLineEdit*>(control))
        expectCaret(box);
    else if (qobject_cast<QComboBox*>(control))
        QVERIFY2(!focusMarks(control).isEmpty(), "the list does not show the focus");
    else if (qobject_cast<QAbstractButton*>(control))
        expectDottedRectangle(control);
    else if (qobject_cast<QLabel*>(control))
        expectFrame(control);
    else
        QFAIL(qPrintable(QStringLiteral("no rule for a focused %1")
                             .arg(QString::fromLatin1(control->metaObject()->className()))));
}
} // namespace

class TestFocus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void focusIsShown_data();
    void focusIsShown();
};

void TestFocus::initTestCase() {
    look::keepDesignLook();
    // A caret that blinks would come and go between two pictures.
    QApplication::setCursorFlashTime(0);
}

void TestFocus::focusIsShown_data() {
    QTest::addColumn<WindowKind>("kind");
    QTest::addColumn<QString>("control"); // empty: whatever the window gives it to
    QTest::addColumn<bool>("clicked");
    // As the window appears, before any key is pressed in it.
    QTest::newRow("money dialog") << WindowKind::Money << "txtSum" << false;
    QTest::newRow("main window") << WindowKind::Main << "SFB2" << false;
    QTest::newRow("opponent") << WindowKind::MatchType << "" << false;
    QTest::newRow("options") << WindowKind::MOpt << "cboOvers" << false;
    QTest::newRow("conditions") << WindowKind::Match << "" << false;
    QTest::newRow("result") << WindowKind::Results << "" << false;
    QTest::newRow("About") << WindowKind::About << "cmdOK" << false;
    QTest::newRow("World Cup") << WindowKind::WC2k3 << "" << false;
    QTest::newRow("links") << WindowKind::Links << "" << false;
    QTest::newRow("gallery") << WindowKind::Egg << "" << false;
    // Moved by a click, without the keyboard.
    QTest::newRow("About's System Info..., clicked") << WindowKind::About << "cmdSysInfo" << true;
    QTest::newRow("main window's web site button, clicked") << WindowKind::Main << "SFB1" << true;
    QTest::newRow("options' ground list, clicked") << WindowKind::MOpt << "cboGround" << true;
}

void TestFocus::focusIsShown() {
    QFETCH(WindowKind, kind);
    QFETCH(QString, control);
    QFETCH(bool, clicked);
    FocusGame game;
    game.nav.Show(kind);
    QWidget* window = game.form(kind)->window();
    QVERIFY(FakeGame::activate(window));
    if (clicked) {
        auto* target = window->findChild<QWidget*>(control);
        QVERIFY(target);
        target->setFocus(Qt::MouseFocusReason);
    }
    QWidget* focused = window->focusWidget();
    QVERIFY2(focused, "nothing has the focus");
    if (!control.isEmpty())
        QCOMPARE(focused->objectName(), control);
    expectFocusShown(focused);
}

QTEST_MAIN(TestFocus)
#include "tst_focus.moc"
