// What a screen reader finds in every window, the score read as text, and the keyboard's
// way to everything the mouse does; on fake services.

#include "about/frmAbout.h"
#include "app/Module1.h"
#include "app/frmMain.h"
#include "app/frmMoney.h"
#include "app/frmSplash.h"
#include "fakes/CallGuard.h"
#include "fakes/Fakes.h"
#include "match/frmMOpt.h"
#include "match/frmMatchType.h"
#include "match/frmResults.h"
#include "pages/frmLinks.h"
#include "platform/forms/Controls.h"

#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QTest>

using namespace forms;

namespace {
struct AccessibleGame : FakeGame {
    AccessibleGame() {
        Module1::Main(nav);
        QTest::mouseClick(get<frmSplash>().window()->client(), Qt::LeftButton);
        QTest::keyClick(get<frmMoney>().txtSum(), Qt::Key_Return);
        messages.shown.clear();
    }
};

// Roles a player acts on: whatever has one of them must have a name.
const QList<QAccessible::Role> kControlRoles = {
    QAccessible::Button,   QAccessible::Link,         QAccessible::CheckBox,
    QAccessible::ComboBox, QAccessible::EditableText, QAccessible::MenuItem,
};
// Actions that make a control something a player can use.
QStringList usingActions() {
    return {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::showMenuAction(),
            QAccessibleActionInterface::toggleAction()};
}

QStringList actionsOf(QAccessibleInterface* control) {
    QAccessibleActionInterface* actions = control->actionInterface();
    return actions ? actions->actionNames() : QStringList();
}

// The name a failure gives for a control: its object's name, or what stands for it.
QString nameOf(QAccessibleInterface* control) {
    if (QObject* object = control->object(); object && !object->objectName().isEmpty())
        return object->objectName();
    QAccessibleInterface* parent = control->parent();
    return QStringLiteral("'%1' (role 0x%2) in %3")
        .arg(control->text(QAccessible::Name), QString::number(control->role(), 16),
             parent ? nameOf(parent) : QStringLiteral("?"));
}

// Shown on screen, or, for menus and their items, shown when the menu opens.
bool onScreen(QAccessibleInterface* control, QWidget* window) {
    QObject* object = control->object();
    if (auto* action = qobject_cast<QAction*>(object))
        return action->isVisible() && !action->isSeparator();
    if (qobject_cast<QMenu*>(object))
        return true;
    if (auto* widget = qobject_cast<QWidget*>(object))
        return widget->isVisibleTo(window);
    return !control->state().invisible;
}

// The rules every control of the game follows; each broken one is a line in faults.
//  - A control a player can reach (it takes the focus, has a press, menu or toggle
//    action, or has the role of a control) has a name, and so has every picture.
//  - A label that answers the mouse is read as a button or a link that can be pressed,
//    one that does not is read as neither, and every button or link can be pressed.
void walk(QAccessibleInterface* control, QWidget* window, QStringList& faults) {
    for (int i = 0; i < control->childCount(); ++i) {
        QAccessibleInterface* child = control->child(i);
        if (!child || !onScreen(child, window))
            continue;
        const QAccessible::Role role = child->role();
        const QStringList actions = actionsOf(child);
        const bool pressable = actions.contains(QAccessibleActionInterface::pressAction());
        bool usable = child->state().focusable || kControlRoles.contains(role);
        for (const QString& action : usingActions())
            usable = usable || actions.contains(action);
        const QString where = window->objectName() + QLatin1Char('.') + nameOf(child);
        if ((usable || role == QAccessible::Graphic) &&
            child->text(QAccessible::Name).trimmed().isEmpty())
            faults << where + QStringLiteral(" has no name");
        auto* label = qobject_cast<Label*>(child->object());
        if (label && label->answersMouse() &&
            !((role == QAccessible::Button || role == QAccessible::Link) && pressable))
            faults << where + QStringLiteral(" answers the mouse but is read as role 0x%1%2")
                                  .arg(QString::number(role, 16),
                                       pressable ? QString() : QStringLiteral(" with no press"));
        if (label && label->clickable() != Clickable::No && !label->answersMouse())
            faults << where + QStringLiteral(" is read as a button or link that does nothing");
        if ((role == QAccessible::Button || role == QAccessible::Link) && !pressable)
            faults << where + QStringLiteral(" is a button or link that cannot be pressed");
        walk(child, window, faults);
    }
}

const WindowKind kAllWindows[] = {
    WindowKind::Splash, WindowKind::Money, WindowKind::Main,    WindowKind::MatchType,
    WindowKind::MOpt,   WindowKind::Match, WindowKind::Results, WindowKind::About,
    WindowKind::Egg,    WindowKind::Links, WindowKind::Readme,  WindowKind::WC2k3,
};
} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void everyWindowNamesWhatAPlayerCanReach();
    void theScoreIsReadAsText();
    void listsGiveTheirPurposeAndEntry_data();
    void listsGiveTheirPurposeAndEntry();
    void theMoneyTextIsReadWhole();
    void textItemsAnswerAtEveryOffset_data();
    void textItemsAnswerAtEveryOffset();
    void keysDoWhatTheMouseDoes_data();
    void keysDoWhatTheMouseDoes();
    void aScreenReaderPressesWhatTheMouseClicks();
    void focusedPicturesAndLinksShowTheFocus();
    void onlyCaptionsWithMnemonicsLabelControls();
    void defaultButtonsAreMarked();
};

void TestAccessibility::everyWindowNamesWhatAPlayerCanReach() {
    AccessibleGame game;
    QStringList faults;
    int windows = 0;
    for (WindowKind kind : kAllWindows) {
        game.nav.Show(kind);
        Form* form = game.form(kind);
        QVERIFY2(form && form->isShown(), form ? form->formDesign().name : "a window");
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form->window());
        QVERIFY(window);
        const QString name = QString::fromLatin1(form->formDesign().name);
        if (window->text(QAccessible::Name).isEmpty())
            faults << name + QStringLiteral(" has no name");
        // The picture behind the controls is described as well, by a panel named after it.
        QAccessibleInterface* client =
            QAccessible::queryAccessibleInterface(form->window()->client());
        // A window is a frame or a dialog, which screen readers announce and read, not a
        // filler they skip: a frame when a panel holds its text, a dialog otherwise.
        const QAccessible::Role role =
            client->role() == QAccessible::Pane ? QAccessible::Window : QAccessible::Dialog;
        if (window->role() != role)
            faults << name +
                          QStringLiteral(" is read as role 0x%1, not 0x%2")
                              .arg(QString::number(window->role(), 16), QString::number(role, 16));
        if (form->formDesign().picture && client->text(QAccessible::Name).isEmpty())
            faults << name + QStringLiteral(".client shows a picture without a description");
        if (!client->text(QAccessible::Name).isEmpty() && client->role() != QAccessible::Pane)
            faults << name + QStringLiteral(".client is described but read as role 0x%1")
                                 .arg(QString::number(client->role(), 16));
        walk(window, form->window(), faults);
        ++windows;
    }
    QCOMPARE(windows, kWindowKindCount);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestAccessibility::theScoreIsReadAsText() {
    AccessibleGame game;
    game.random.script = {0.5f, 0.25f};
    game.nav.Show(WindowKind::Results);
    ClientArea* client = game.get<frmResults>().window()->client();
    auto printedText = [client] {
        QStringList lines;
        QAccessibleInterface* area = QAccessible::queryAccessibleInterface(client);
        for (int i = 0; i < area->childCount(); ++i) {
            QAccessibleInterface* line = area->child(i);
            if (line && !line->object() && line->role() == QAccessible::StaticText)
                lines << line->text(QAccessible::Name);
        }
        return lines;
    };
    QCOMPARE(printedText(), QStringList());
    QTest::mouseClick(child<QPushButton>(game.get<frmResults>(), "cmdOKi"), Qt::LeftButton);
    // 0.5 of 270 runs plus 70, 0.25 of 10 wickets.
    QCOMPARE(printedText(), QStringList{scoreLine(205, 2)});
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(client);
    QAccessibleInterface* line = area->child(area->childCount() - 1);
    QCOMPARE(area->indexOfChild(line), area->childCount() - 1);
    QCOMPARE(line->parent(), area);
    QVERIFY(client->rect().contains(client->mapFromGlobal(line->rect().center())));
    // The focus moves on to OK, which screen readers read with the score.
    QAccessibleInterface* ok =
        QAccessible::queryAccessibleInterface(child<QWidget>(game.get<frmResults>(), "cmdOK"));
    QCOMPARE(ok->text(QAccessible::Description), scoreLine(205, 2));
}

// A drop-down list is called by its purpose, gives its entry as value and text, and its
// entries are its children, the current one selected and, with the list, focused.
void TestAccessibility::listsGiveTheirPurposeAndEntry_data() {
    QTest::addColumn<WindowKind>("kind");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("purpose");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("afterUp");
    QTest::addColumn<QString>("afterDown");
    QTest::newRow("opponent") << WindowKind::MatchType << "cboMatch"
                              << "India's opponent"
                              << "India vs Australia" << 12 << "India vs Australia"
                              << "India vs Bangladesh";
    QTest::newRow("overs") << WindowKind::MOpt << "cboOvers"
                           << "Select Overs"
                           << "50" << 6 << "40"
                           << "50";
    QTest::newRow("ground") << WindowKind::MOpt << "cboGround"
                            << "Select Ground"
                            << "Lords" << 38 << "Leeds"
                            << "Lords";
}

void TestAccessibility::listsGiveTheirPurposeAndEntry() {
    QFETCH(WindowKind, kind);
    QFETCH(QString, list);
    QFETCH(QString, purpose);
    QFETCH(QString, entry);
    QFETCH(int, entries);
    QFETCH(QString, afterUp);
    QFETCH(QString, afterDown);
    AccessibleGame game;
    game.nav.Show(kind);
    auto* combo = child<QComboBox>(*game.form(kind), list.toLatin1().constData());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(combo);
    QCOMPARE(accessible->role(), QAccessible::ComboBox);
    QCOMPARE(accessible->text(QAccessible::Name), purpose);
    QCOMPARE(accessible->text(QAccessible::Value), entry);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), entry);
    QCOMPARE(accessible->childCount(), entries);
    QAccessibleInterface* current = accessible->child(combo->currentIndex());
    QCOMPARE(current->text(QAccessible::Name), entry);
    QVERIFY(current->state().selected);
    QCOMPARE(current->parent(), accessible);
    QCOMPARE(accessible->indexOfChild(current), combo->currentIndex());

    // Up and Down change the entry: the new one is the list's value and, while the
    // list has the focus, the focused child. (The focus event that makes a screen
    // reader say it is checked where one listens, in the screen reader test.)
    game.form(kind)->window()->activateWindow();
    combo->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(game.form(kind)->window()));
    QTest::keyClick(combo, Qt::Key_Up);
    QCOMPARE(accessible->text(QAccessible::Value), afterUp);
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(accessible->text(QAccessible::Value), afterDown);
    QVERIFY(accessible->child(combo->currentIndex())->state().focused);
}

// The money box is one run of text: a reader that rebuilds the line from its runs gets
// every character of it.
void TestAccessibility::theMoneyTextIsReadWhole() {
    AccessibleGame game;
    game.nav.Show(WindowKind::Money);
    QLineEdit* box = game.get<frmMoney>().txtSum();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("b100"));
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 4);
    for (int offset : {0, 2, 3}) {
        int start = -1;
        int end = -1;
        text->attributes(offset, &start, &end);
        QCOMPARE(start, 0);
        QCOMPARE(end, 4);
    }
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(1, QAccessible::LineBoundary, &start, &end),
             QStringLiteral("b100"));
    QVERIFY(accessible->editableTextInterface());
    accessible->editableTextInterface()->replaceText(1, 4, QStringLiteral("250"));
    QCOMPARE(box->text(), QStringLiteral("b250"));
    text->setSelection(0, 1, 3);
    QCOMPARE(box->selectedText(), QStringLiteral("25"));
    text->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(1, 3));
}

namespace {
// Every text a screen reader can read in the tree below the control, its own included.
void textsIn(QAccessibleInterface* control, QList<QAccessibleInterface*>& texts) {
    if (control->textInterface())
        texts.append(control);
    for (int i = 0; i < control->childCount(); ++i) {
        if (QAccessibleInterface* child = control->child(i))
            textsIn(child, texts);
    }
}

// Qt's own items of a text, from the text interface's defaults.
class QtItems : public QAccessibleTextInterface {
public:
    explicit QtItems(const QString& all) : all_(all) {}
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override { return all_.mid(start, end - start); }
    int characterCount() const override { return int(all_.size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = *end = 0;
        return {};
    }

private:
    QString all_;
};

const QString kSentences = QStringLiteral("b100 and 2 more.  Then, some");
} // namespace

// Every text on every window answers a screen reader's question for the character,
// word, sentence, line, paragraph or whole text at, before and after any offset, the
// ends and beyond them included, and at once: an item of the text or nothing. (Word
// navigation asks for the word at the end of the text, where Qt 6.4's default
// QAccessibleTextInterface::textAtOffset loops for good.) The caret (-2) is read as the
// offset it stands for, and the game's own texts give Qt's items wherever Qt gives any.
void TestAccessibility::textItemsAnswerAtEveryOffset_data() {
    QTest::addColumn<WindowKind>("kind");
    QTest::addColumn<QString>("typed"); // into every text box first; empty: as it opens
    QTest::addColumn<int>("boundary");
    const struct {
        const char* name;
        QAccessible::TextBoundaryType type;
    } boundaries[] = {
        {"character", QAccessible::CharBoundary},    {"word", QAccessible::WordBoundary},
        {"sentence", QAccessible::SentenceBoundary}, {"paragraph", QAccessible::ParagraphBoundary},
        {"line", QAccessible::LineBoundary},         {"whole", QAccessible::NoBoundary},
    };
    AccessibleGame game;
    const auto name = [&game](WindowKind kind) {
        game.nav.Show(kind);
        return game.form(kind)->formDesign().name;
    };
    for (const auto& boundary : boundaries) {
        for (WindowKind kind : kAllWindows)
            QTest::addRow("%s, %s", name(kind), boundary.name)
                << kind << QString() << int(boundary.type);
        for (WindowKind kind : {WindowKind::Money, WindowKind::MOpt})
            QTest::addRow("%s with sentences typed, %s", name(kind), boundary.name)
                << kind << kSentences << int(boundary.type);
    }
}

void TestAccessibility::textItemsAnswerAtEveryOffset() {
    QFETCH(WindowKind, kind);
    QFETCH(QString, typed);
    QFETCH(int, boundary);
    const auto type = QAccessible::TextBoundaryType(boundary);
    AccessibleGame game;
    game.nav.Show(kind);
    FormWindow* window = game.form(kind)->window();
    if (!typed.isEmpty()) {
        const auto boxes = window->findChildren<TextBox*>();
        QVERIFY(!boxes.isEmpty());
        for (TextBox* box : boxes)
            box->setText(typed);
    }
    QList<QAccessibleInterface*> texts;
    textsIn(QAccessible::queryAccessibleInterface(window), texts);
    CallGuard guard;
    const char* const calls[] = {"textBeforeOffset", "textAtOffset", "textAfterOffset"};
    for (QAccessibleInterface* accessible : std::as_const(texts)) {
        QAccessibleTextInterface* text = accessible->textInterface();
        const int length = text->characterCount();
        const QString all = text->text(0, length);
        // The game's own text boxes and lists give Qt's items where Qt gives any.
        const bool games = qobject_cast<TextBox*>(accessible->object()) ||
                           accessible->role() == QAccessible::ComboBox;
        const QtItems qt(all);
        const auto ask = [&](int call, int offset, int* start, int* end) {
            switch (call) {
            case 0:
                return text->textBeforeOffset(offset, type, start, end);
            case 1:
                return text->textAtOffset(offset, type, start, end);
            default:
                return text->textAfterOffset(offset, type, start, end);
            }
        };
        // A long text (the readme's) at its ends and at places between; the caret (-2)
        // last, once every offset has been answered.
        QList<int> offsets;
        const int step = length > 300 ? length / 97 : 1;
        for (int offset = -1; offset <= length + 2;
             offset += offset < 2 || offset >= length - 2 ? 1 : step)
            offsets.append(offset);
        offsets.append(-2);
        for (int offset : std::as_const(offsets)) {
            for (int call = 0; call < 3; ++call) {
                const QString where = QStringLiteral("%1(%2, boundary %3) of %4")
                                          .arg(QLatin1String(calls[call]), QString::number(offset),
                                               QString::number(boundary), nameOf(accessible));
                int start = -2;
                int end = -2;
                const QString item = guard(where, [&] { return ask(call, offset, &start, &end); });
                const QString got =
                    QStringLiteral(": '%1' at %2..%3 of '%4'")
                        .arg(item, QString::number(start), QString::number(end), all.left(60));
                if (!item.isEmpty())
                    QVERIFY2(0 <= start && start < end && end <= length &&
                                 item == all.mid(start, end - start),
                             qPrintable(where + got));
                if (offset > length)
                    QVERIFY2(item.isEmpty(), qPrintable(where + got));
                // -2 stands for the caret.
                if (offset == -2) {
                    int caretStart = -2;
                    int caretEnd = -2;
                    const int caret = text->cursorPosition();
                    const QString atCaret = guard(where + QStringLiteral(" at the caret"), [&] {
                        return ask(call, caret, &caretStart, &caretEnd);
                    });
                    QVERIFY2(item == atCaret && start == caretStart && end == caretEnd,
                             qPrintable(where + got +
                                        QStringLiteral(", at the caret (%1): '%2' at %3..%4")
                                            .arg(QString::number(caret), atCaret,
                                                 QString::number(caretStart),
                                                 QString::number(caretEnd))));
                }
                // The item at an offset holds it, or ends at it (Qt's text edit gives the
                // line that ends at a line break).
                if (call == 1 && 0 <= offset && offset < length)
                    QVERIFY2(start <= offset && offset <= end, qPrintable(where + got));
                if (games && call == 1 && 0 <= offset && offset < length) {
                    int qtStart = -1;
                    int qtEnd = -1;
                    const QString qtItem = qt.textAtOffset(offset, type, &qtStart, &qtEnd);
                    QVERIFY2(item == qtItem && start == qtStart && end == qtEnd,
                             qPrintable(where + got +
                                        QStringLiteral(", Qt's: '%1' at %2..%3")
                                            .arg(qtItem, QString::number(qtStart),
                                                 QString::number(qtEnd))));
                }
            }
        }
    }
}

void TestAccessibility::keysDoWhatTheMouseDoes_data() {
    QTest::addColumn<WindowKind>("kind");
    QTest::addColumn<int>("tabs"); // from the control that has the focus when it opens
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("launched"); // empty: nothing
    QTest::addColumn<bool>("staysOpen");
    const QString mail = QStringLiteral("mailto:%1?subject=TheWicketvale");
    const auto link = [](int i) { return QString::fromLatin1(frmLinks::kLinks[i].address); };
    QTest::newRow("links: Enter on the banner")
        << WindowKind::Links << 0 << "picBexo" << int(Qt::Key_Return) << link(0) << true;
    QTest::newRow("links: Enter on the first text link")
        << WindowKind::Links << 1 << "Label1" << int(Qt::Key_Enter) << link(1) << true;
    QTest::newRow("links: Space on the last game link")
        << WindowKind::Links << 14 << "lblInTC" << int(Qt::Key_Space) << link(14) << true;
    QTest::newRow("links: Enter on the maker's picture")
        << WindowKind::Links << 15 << "picQorv" << int(Qt::Key_Return) << link(15) << true;
    QTest::newRow("links: Escape closes")
        << WindowKind::Links << 0 << "picBexo" << int(Qt::Key_Escape) << QString() << false;
    QTest::newRow("About: Enter on the developer")
        << WindowKind::About << 2 << "lblD2" << int(Qt::Key_Return)
        << mail.arg(frmAbout::kDeveloperMail) << true;
    QTest::newRow("About: Space on the photographer")
        << WindowKind::About << 3 << "lblPhoto2" << int(Qt::Key_Space)
        << mail.arg(frmAbout::kPhotoMail) << true;
    QTest::newRow("About: Escape closes")
        << WindowKind::About << 0 << "cmdOK" << int(Qt::Key_Escape) << QString() << false;
    QTest::newRow("gallery: Tab to the last picture, Escape closes")
        << WindowKind::Egg << 9 << "Image10" << int(Qt::Key_Escape) << QString() << false;
    QTest::newRow("main: Enter on the web site button (Yes)")
        << WindowKind::Main << 1 << "SFB1" << int(Qt::Key_Return) << frmMain::kWebSite << true;
    QTest::newRow("readme: Tab to OK, Enter")
        << WindowKind::Readme << 1 << "btnOK" << int(Qt::Key_Return) << QString() << false;
}

void TestAccessibility::keysDoWhatTheMouseDoes() {
    QFETCH(WindowKind, kind);
    QFETCH(int, tabs);
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(QString, launched);
    QFETCH(bool, staysOpen);
    AccessibleGame game;
    game.messages.answers = {MessageAnswer::Yes};
    game.nav.Show(kind);
    FormWindow* window = game.form(kind)->window();
    QVERIFY(FakeGame::activate(window));
    for (int i = 0; i < tabs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    FakeGame::settle();
    QCOMPARE(game.launcher.targets, launched.isEmpty() ? QStringList() : QStringList{launched});
    QCOMPARE(game.shown(kind), staysOpen);
}

void TestAccessibility::aScreenReaderPressesWhatTheMouseClicks() {
    AccessibleGame game;
    auto press = [](QWidget* control) {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        QVERIFY(iface && iface->actionInterface());
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    // The splash's picture continues to the money dialog.
    game.nav.Hide(WindowKind::Money);
    game.nav.Show(WindowKind::Splash);
    press(game.get<frmSplash>().window()->client());
    QVERIFY(!game.shown(WindowKind::Splash));
    QVERIFY(game.shown(WindowKind::Money));
    // A link opens its address; the photographer's name, which answers only double
    // clicks, mails him once.
    game.nav.Show(WindowKind::Links);
    press(child<QWidget>(game.get<frmLinks>(), "lblMine"));
    game.nav.Show(WindowKind::About);
    press(child<QWidget>(game.get<frmAbout>(), "lblPhoto2"));
    QCOMPARE(game.launcher.targets, QStringList({QString::fromLatin1(frmLinks::kLinks[10].address),
                                                 QStringLiteral("mailto:") + frmAbout::kPhotoMail +
                                                     QStringLiteral("?subject=TheWicketvale")}));
}

void TestAccessibility::focusedPicturesAndLinksShowTheFocus() {
    AccessibleGame game;
    const struct {
        WindowKind kind;
        const char* control;
    } controls[] = {{WindowKind::MatchType, "picPlayMatch"},
                    {WindowKind::Links, "picBexo"},
                    {WindowKind::Links, "Label5"},
                    {WindowKind::About, "lblD2"},
                    {WindowKind::Egg, "Image9"}};
    for (const auto& entry : controls) {
        game.nav.Show(entry.kind);
        FormWindow* window = game.form(entry.kind)->window();
        QVERIFY(FakeGame::activate(window));
        auto* control = child<QWidget>(*game.form(entry.kind), entry.control);
        control->setFocus(Qt::TabFocusReason);
        QVERIFY2(control->hasFocus(), entry.control);
        const QImage withFocus = control->grab().toImage();
        control->clearFocus();
        QVERIFY2(control->grab().toImage() != withFocus, entry.control);
    }
}

namespace {
// Every control of the window and what screen readers hear labels it: "window.control"
// and the names of its labels, for the controls that have any.
QMap<QString, QStringList> labelsOf(FormWindow* window) {
    QMap<QString, QStringList> labelled;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
        if (!accessible)
            continue;
        QStringList names;
        for (const auto& [label, relation] : accessible->relations(QAccessible::Label)) {
            names << label->text(QAccessible::Name);
            // The caption names the control back.
            bool namesBack = false;
            for (const auto& [other, back] : label->relations(QAccessible::Labelled))
                namesBack = namesBack || other->object() == control;
            if (!namesBack)
                names << QStringLiteral("(which does not name it back)");
        }
        if (!names.isEmpty())
            labelled[window->objectName() + QLatin1Char('.') + control->objectName()] = names;
    }
    return labelled;
}
} // namespace

// A caption labels the control its mnemonic moves the focus to, and nothing else does:
// a picture or a line of text before a button is not what the button is called.
void TestAccessibility::onlyCaptionsWithMnemonicsLabelControls() {
    AccessibleGame game;
    QMap<QString, QStringList> labelled;
    for (WindowKind kind : kAllWindows) {
        game.nav.Show(kind);
        labelled.insert(labelsOf(game.form(kind)->window()));
    }
    const QMap<QString, QStringList> expected = {
        {QStringLiteral("frmMoney.txtSum"), {QStringLiteral("Money")}},
        {QStringLiteral("frmMOpt.cboOvers"), {QStringLiteral("Select Overs")}},
        {QStringLiteral("frmMOpt.cboGround"), {QStringLiteral("Select Ground")}},
        {QStringLiteral("frmMOpt.txtMoney"), {QStringLiteral("Money")}},
    };
    QCOMPARE(labelled, expected);
}

// The buttons Enter presses are the default ones to screen readers, and only they are.
void TestAccessibility::defaultButtonsAreMarked() {
    AccessibleGame game;
    QStringList defaults;
    for (WindowKind kind : kAllWindows) {
        game.nav.Show(kind);
        FormWindow* window = game.form(kind)->window();
        // Tab goes round every control once: a mark that leaves with the focus is lost.
        for (int tab = 0; tab < 12; ++tab)
            QTest::keyClick(window, Qt::Key_Tab);
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
            if (accessible && accessible->state().defaultButton)
                defaults << window->objectName() + QLatin1Char('.') + button->objectName();
        }
        game.nav.Hide(kind);
    }
    defaults.sort();
    QCOMPARE(defaults,
             (QStringList{QStringLiteral("frmMoney.cmdOK"), QStringLiteral("frmResults.cmdOKi"),
                          QStringLiteral("frmSplash.cmdOK"), QStringLiteral("frmWC2k3.btnOK")}));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
