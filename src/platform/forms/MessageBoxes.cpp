#include "MessageBoxes.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>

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
} // namespace

MessageAnswer QtMessageBoxes::show(QWidget* asker, const QString& text, const QString& title,
                                   MessageIcon icon, MessageButtons buttons) {
    static const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Question,
                                              QMessageBox::Critical, QMessageBox::Warning,
                                              QMessageBox::Information};
    const auto standard =
        buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
    QMessageBox box(icons[static_cast<int>(icon)], title.isEmpty() ? kApplicationTitle : title,
                    text, standard, asker);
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
