#include "MessageBoxes.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

namespace forms {

namespace {
// The window manager draws the title between the frame's icon and its buttons and cuts
// it short, or leaves it out, when the box is narrower than that: a short verdict
// such as "Good!" would lose its title "Money". Title fonts vary, so allow a quarter
// more than the title takes in the bold application font.
constexpr int kTitleBarExtras = 112; // the frame's icon, three buttons and padding

// Qt 6.4's QMessageBox sizes itself to its text and buttons (QMessageBoxPrivate::
// updateSize, run again as it shows) and offers no public minimum width that survives
// that; a spacer in its own grid layout is what it measures, so the width goes there.
// Should a newer Qt lay the box out otherwise, the cast finds no grid and the box keeps
// Qt's size.
void keepTitleReadable(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle());
    const int width = titleWidth + titleWidth / 4 + kTitleBarExtras;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// Qt 6.4's QMessageBox sizes itself to its screen's available geometry as it shows and on
// every layout request (QMessageBoxPrivate::updateSize), and QDialog::adjustPosition keeps
// it inside that geometry. On X that is the desktop's work area, which any program may
// write: an empty one makes the box 0 wide, QWidget never maps a window without width,
// and the modal box then holds the game for good. Where the area cannot hold the box, it
// is sized as Qt would on the whole screen and centred there.
class MessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent* event) override {
        // QMessageBox::event would size the shown box to the area again, unmapping it
        // until ours sizes it back, and the window manager may place it anew then.
        if (event->type() == QEvent::LayoutRequest && isVisible() && !areaHoldsBox()) {
            sizeForScreen();
            return QDialog::event(event);
        }
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::Show && !areaHoldsBox()) {
            sizeForScreen();
            centreOnScreen();
        }
        return handled;
    }

private:
    bool areaHoldsBox() const {
        const QRect area = screen()->availableGeometry();
        // Qt clips the box to the area's width: what its layout needs tells if it fits.
        return !area.isEmpty() && screen()->geometry().contains(area) &&
               area.width() >= minimumSizeHint().width() && area.height() >= height();
    }

    // QMessageBoxPrivate::updateSize of Qt 6.4 with the screen's full size for the
    // available one (the game's boxes have no informative or detailed text). Qt 6.4 names
    // the text's label qt_msgbox_label; under another name the box keeps Qt's size.
    void sizeForScreen() {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        if (!label)
            return;
        const int screenWidth = screen()->geometry().width();
        const int hardLimit = screenWidth <= 1024 ? screenWidth : qMin(screenWidth - 480, 1000);
        const int softLimit = qMin(screenWidth / 2, 500);
        const auto layoutWidth = [this] {
            layout()->activate();
            return layout()->totalMinimumSize().width();
        };
        label->setWordWrap(false);
        int width = layoutWidth();
        if (width > softLimit) {
            label->setWordWrap(true);
            width = qMin(qMax(softLimit, layoutWidth()), hardLimit);
        }
        const QFontMetrics titleMetrics(QApplication::font("QMdiSubWindowTitleBar"));
        width = qMax(width, qMin(titleMetrics.horizontalAdvance(windowTitle()) + 50, hardLimit));
        layout()->activate();
        setFixedSize(width, layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width)
                                                          : layout()->totalMinimumSize().height());
        // As Qt does: the layout requests made on the way would only size the box again.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
    }

    // Before the box is mapped its frame is unknown: the asker's window shows how wide
    // the window manager draws one. move() places the client area until then.
    void centreOnScreen() {
        QMargins frame;
        if (const QWidget* asker = parentWidget() ? parentWidget()->window() : nullptr) {
            const QRect outer = asker->frameGeometry(), inner = asker->geometry();
            frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom());
        }
        const QRect screenArea = screen()->geometry();
        const QSize outer = size().grownBy(frame);
        // A box wider or taller than the screen keeps its title bar on it.
        move(screenArea.left() + qMax(0, (screenArea.width() - outer.width()) / 2) + frame.left(),
             screenArea.top() + qMax(0, (screenArea.height() - outer.height()) / 2) + frame.top());
    }
};
} // namespace

MessageAnswer QtMessageBoxes::show(QWidget* asker, const QString& text, const QString& title,
                                   MessageIcon icon, MessageButtons buttons) {
    static const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Question,
                                              QMessageBox::Critical, QMessageBox::Warning,
                                              QMessageBox::Information};
    const auto standard =
        buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
    MessageBox box(icons[static_cast<int>(icon)], title.isEmpty() ? kApplicationTitle : title, text,
                   standard, asker);
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    keepTitleReadable(box);
    // Screen readers show the icon as a picture: it says what kind of message this is.
    // QMessageBox has no public way to the label that shows it; Qt 6.4 names that
    // label qt_msgboxex_icon_label, and without it the icon goes unnamed, as in Qt.
    static const char* const iconNames[] = {"", "Question", "Error", "Warning", "Information"};
    if (auto* iconLabel = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
        iconLabel->setAccessibleName(QString::fromLatin1(iconNames[static_cast<int>(icon)]));
    if (buttons == MessageButtons::YesNo)
        box.setDefaultButton(QMessageBox::Yes);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    default:
        return MessageAnswer::No;
    }
}

} // namespace forms
