// Every window of the game on a desktop whose theme is dark or high-contrast: the
// palette and style such a desktop hands every Qt program (read off Qt 6.4 on Debian 12
// into desktop_palettes/) are in place before the game starts. Each text must stand out from the
// pixels actually drawn behind it at least as well as in the look the designs were made in
// (or 4.5:1 where that look gives more), and no control may change its size.
//
// Run with STUMPLINE_DESKTOP naming one of the palettes; the style of that desktop is the
// one its name says (Fusion where the desktop's own style is not installed).

#include "GameWindows.h"
#include "app/Navigator.h"
#include "app/Startup.h"
#include "fakes/Fakes.h"
#include "platform/forms/Form.h"
#include "platform/forms/Look.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMetaEnum>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

using namespace forms;

Q_DECLARE_METATYPE(WindowKind)

namespace {
constexpr WindowKind kEveryWindow[] = {
    WindowKind::Splash, WindowKind::Money, WindowKind::Main,    WindowKind::MatchType,
    WindowKind::MOpt,   WindowKind::Match, WindowKind::Results, WindowKind::About,
    WindowKind::Egg,    WindowKind::Links, WindowKind::Readme,  WindowKind::WC2k3,
};

// WCAG's relative luminance and contrast ratio.
double luminance(QRgb pixel) {
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(pixel)) + 0.7152 * channel(qGreen(pixel)) +
           0.0722 * channel(qBlue(pixel));
}
double contrast(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How well a text stands out: the window drawn with the text and without it, compared
// pixel by pixel where the text changed something. The figure is the contrast of the
// text's solid strokes (the 90th percentile over its pixels, so antialiased edges do not
// count) against what lies right behind them. A text drawn in the colour behind it
// changes nothing and scores 1.
double textContrast(const QImage& withText, const QImage& withoutText, const QRect& area) {
    std::vector<double> ratios;
    const QRect inside = area.intersected(withText.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb with = withText.pixel(x, y), without = withoutText.pixel(x, y);
            if (with != without)
                ratios.push_back(contrast(with, without));
        }
    }
    if (ratios.empty())
        return 1.0;
    std::sort(ratios.begin(), ratios.end());
    return ratios[static_cast<size_t>(0.9 * double(ratios.size() - 1))];
}

QImage drawn(QWidget* window) {
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Runs change, draws the window, then undoes the change.
QImage drawnWith(QWidget* window, const std::function<void()>& change,
                 const std::function<void()>& undo) {
    change();
    const QImage image = drawn(window);
    undo();
    return image;
}

struct Measures {
    std::map<QString, double> contrast; // by "window.control"
    std::map<QString, QRect> geometry;  // every control, in its window
};

// Every text of the shown window, each against what its window draws behind it.
void measureTexts(FormWindow* window, Measures& measures) {
    const QString name = window->objectName();
    const QImage shown = drawn(window);
    auto record = [&](QWidget* control, const QString& key, const std::function<void()>& hide,
                      const std::function<void()>& restore) {
        const QRect area(control->mapTo(window, QPoint(0, 0)), control->size());
        measures.contrast[name + '.' + key] =
            textContrast(shown, drawnWith(window, hide, restore), area);
    };
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (!control->isVisibleTo(window))
            continue;
        measures.geometry[name + '.' + control->objectName() + '.' +
                          control->metaObject()->className()] =
            QRect(control->mapTo(window, QPoint(0, 0)), control->size());
        if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty()) {
            const QString text = label->text();
            record(
                label, label->objectName(), [=] { label->setText(QString()); },
                [=] { label->setText(text); });
        } else if (auto* button = qobject_cast<QAbstractButton*>(control);
                   button && !button->text().isEmpty()) {
            const QString text = button->text();
            record(
                button, button->objectName(), [=] { button->setText(QString()); },
                [=] { button->setText(text); });
        } else if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->count()) {
            const int item = combo->currentIndex();
            const QString text = combo->itemText(item);
            record(
                combo, combo->objectName(), [=] { combo->setItemText(item, QString()); },
                [=] { combo->setItemText(item, text); });
        } else if (auto* edit = qobject_cast<QLineEdit*>(control);
                   edit && !edit->text().isEmpty()) {
            const QString text = edit->text();
            record(
                edit, edit->objectName(), [=] { edit->setText(QString()); },
                [=] { edit->setText(text); });
        } else if (auto* bar = qobject_cast<QMenuBar*>(control)) {
            for (QAction* menu : bar->actions()) {
                const QString text = menu->text();
                record(
                    bar, QStringLiteral("menu ") + QString(text).remove('&'),
                    [=] { menu->setText(QString()); }, [=] { menu->setText(text); });
            }
        } else if (auto* box = qobject_cast<QTextEdit*>(control)) {
            // The document itself: drawn without any text by making all of it invisible.
            QTextDocument* document = box->document();
            const QString html = document->toHtml();
            record(
                box, box->objectName(),
                [=] {
                    QTextCursor all(document);
                    all.select(QTextCursor::Document);
                    QTextCharFormat invisible;
                    invisible.setForeground(Qt::transparent);
                    all.mergeCharFormat(invisible);
                },
                [=] { document->setHtml(html); });
        }
    }
}

// Every window of a game shown once, and the score drawn on the result window.
Measures measureEveryWindow() {
    Measures measures;
    FakeGame game;
    for (WindowKind kind : kEveryWindow) {
        game.nav.Show(kind);
        FormWindow* window = game.form(kind)->window();
        measureTexts(window, measures);
        if (kind == WindowKind::Results) {
            game.random.script = {0.5f, 0.5f};
            const QImage before = drawn(window);
            child<QPushButton>(*game.form(kind), "cmdOKi")->click();
            const QRect line = window->client()->printedLineRect(0).translated(
                window->client()->mapTo(window, QPoint(0, 0)));
            measures.contrast[QStringLiteral("frmResults.score")] =
                textContrast(drawn(window), before, line);
        }
        game.nav.Hide(kind);
    }
    return measures;
}

// A palette as the probe prints it: "group role #aarrggbb" a line.
QPalette readPalette(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(file));
    const QMetaEnum groups = QMetaEnum::fromType<QPalette::ColorGroup>();
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    QPalette palette;
    while (!in.atEnd()) {
        const QList<QByteArray> fields = in.readLine().trimmed().split(' ');
        if (fields.size() != 3)
            continue;
        palette.setColor(QPalette::ColorGroup(groups.keyToValue(fields[0])),
                         QPalette::ColorRole(roles.keyToValue(fields[1])),
                         QColor::fromString(QString::fromLatin1(fields[2])));
    }
    return palette;
}

QString desktop() {
    return qEnvironmentVariable("STUMPLINE_DESKTOP");
}

// What the desktop hands a Qt program: its palette and its style.
void applyDesktopLook() {
    QApplication::setStyle(
        QStyleFactory::create(desktop() == QLatin1String("adwaita_highcontrastinverse")
                                  ? QStringLiteral("Adwaita-HighContrastInverse")
                                  : QStringLiteral("Fusion")));
    QApplication::setPalette(readPalette(QStringLiteral(STUMPLINE_DESKTOP_PALETTES "/") +
                                         desktop() + QStringLiteral(".txt")));
}

// The game's own look, measured on a desktop without any theme.
Measures& designLook() {
    static Measures measures;
    return measures;
}
} // namespace

class TestThemes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyTextStandsOutAsInTheDesigns_data();
    void everyTextStandsOutAsInTheDesigns();
    void noControlChangesSize();
    void dropDownListsOpenInTheirBoxColours_data();
    void dropDownListsOpenInTheirBoxColours();

private:
    Measures onDesktop_;
};

void TestThemes::initTestCase() {
    QVERIFY2(!desktop().isEmpty(), "name a palette of desktop_palettes/ in STUMPLINE_DESKTOP");
    QVERIFY2(QStyleFactory::keys().contains(QStringLiteral("Adwaita-HighContrastInverse")),
             "the Adwaita styles (Debian's adwaita-qt6) are not installed");
    QVERIFY(!designLook().contrast.empty());
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    // The desktop's look is in place before the game starts, as a theme's would be.
    applyDesktopLook();
    configureApplication(*qApp);
    onDesktop_ = measureEveryWindow();
    for (const auto& [text, ratio] : onDesktop_.contrast)
        qInfo("%-28s design look %6.2f  on %s %6.2f", qPrintable(text),
              designLook().contrast.at(text), qPrintable(desktop()), ratio);
}

void TestThemes::everyTextStandsOutAsInTheDesigns_data() {
    QTest::addColumn<QString>("text");
    for (const auto& [text, ratio] : designLook().contrast)
        QTest::newRow(qPrintable(text)) << text;
}

void TestThemes::everyTextStandsOutAsInTheDesigns() {
    QFETCH(QString, text);
    const double design = designLook().contrast.at(text);
    QVERIFY2(onDesktop_.contrast.count(text), "the text is not on the window any more");
    const double shown = onDesktop_.contrast.at(text);
    const double wanted = std::min(design, 4.5);
    QVERIFY2(shown >= wanted - 0.01,
             qPrintable(QStringLiteral("contrast %1 on %2, not %3 as in the designs' look")
                            .arg(shown, 0, 'f', 2)
                            .arg(desktop())
                            .arg(wanted, 0, 'f', 2)));
}

void TestThemes::noControlChangesSize() {
    for (const auto& [control, rect] : designLook().geometry) {
        QVERIFY2(onDesktop_.geometry.count(control), qPrintable(control + " is gone"));
        QCOMPARE(onDesktop_.geometry.at(control), rect);
    }
    QCOMPARE(onDesktop_.geometry.size(), designLook().geometry.size());
}

void TestThemes::dropDownListsOpenInTheirBoxColours_data() {
    QTest::addColumn<WindowKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::newRow("opponents") << WindowKind::MatchType << QStringLiteral("cboMatch");
    QTest::newRow("overs") << WindowKind::MOpt << QStringLiteral("cboOvers");
    QTest::newRow("grounds") << WindowKind::MOpt << QStringLiteral("cboGround");
}

// The colour most pixels of the area have.
QRgb commonest(const QImage& image, const QRect& area) {
    std::map<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    return std::max_element(counts.begin(), counts.end(),
                            [](const auto& a, const auto& b) { return a.second < b.second; })
        ->first;
}

// The strongest contrast any pixel of the area has against the given colour: the ink
// of a text drawn on it.
double strongestInk(const QImage& image, const QRect& area, QRgb behind) {
    double strongest = 1.0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            strongest = std::max(strongest, contrast(image.pixel(x, y), behind));
    return strongest;
}

// A drop-down list drops below its box in the box's own colours, its entries whole in
// the box's text colour, and marks the chosen entry in the selection colours: on every
// desktop.
void TestThemes::dropDownListsOpenInTheirBoxColours() {
    QFETCH(WindowKind, kind);
    QFETCH(QString, name);
    FakeGame game;
    game.nav.Show(kind);
    FormWindow* window = game.form(kind)->window();
    auto* combo = child<QComboBox>(*game.form(kind), qPrintable(name));
    QVERIFY(FakeGame::activate(window));
    combo->setCurrentIndex(1);
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QTRY_VERIFY(list->isVisible());
    QWidget* popup = list->window();
    const QPalette box = combo->palette();
    const QRgb base = box.color(QPalette::Base).rgb(), text = box.color(QPalette::Text).rgb();
    const QRgb selected = box.color(QPalette::Highlight).rgb();
    const QRgb selectedText = box.color(QPalette::HighlightedText).rgb();
    QCOMPARE(list->palette().color(QPalette::Base).rgb(), base);
    QCOMPARE(list->palette().color(QPalette::Text).rgb(), text);

    const QImage shown = drawn(popup);
    auto rowArea = [&](int row) {
        const QRect item = list->visualRect(list->model()->index(row, 0));
        return QRect(list->viewport()->mapTo(popup, item.topLeft()), item.size());
    };
    struct Row {
        int row;
        QRgb background;
        QRgb ink;
    };
    for (const Row& row : {Row{0, base, text}, Row{1, selected, selectedText}}) {
        const QRect area = rowArea(row.row);
        QCOMPARE(QColor(commonest(shown, area)), QColor(row.background));
        // The ink as strong as the colour meant for it, where a few pixels of a stroke
        // are solid.
        const double wanted = contrast(row.ink, row.background);
        const double ink = strongestInk(shown, area, row.background);
        QVERIFY2(ink >= 0.9 * wanted && ink >= 4.5,
                 qPrintable(QStringLiteral("entry %1: ink %2, not %3")
                                .arg(row.row)
                                .arg(ink, 0, 'f', 2)
                                .arg(wanted, 0, 'f', 2)));
    }
    // Below the box, on its bottom edge at most.
    QVERIFY2(popup->geometry().top() >= combo->mapToGlobal(QPoint(0, combo->height() - 1)).y(),
             "the list covers its box");
    QVERIFY2(list->viewport()->width() >= list->sizeHintForColumn(0),
             qPrintable(QStringLiteral("entries %1 wide in a list %2 wide")
                            .arg(list->sizeHintForColumn(0))
                            .arg(list->viewport()->width())));

    combo->hidePopup();
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // A caret that blinks would make two pictures of one window differ.
    QApplication::setCursorFlashTime(0);
    // First the game as it looks on a desktop without a theme, Qt's own light Fusion: the
    // look the designs were made in, with the game's fonts.
    look::installFontSubstitutes();
    QApplication::setFont(design::Font{}.toQFont());
    designLook() = measureEveryWindow();
    TestThemes test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_themes.moc"
