/*
 * Builds a client area from a form design and keeps each printed line as text with its own
 * position, font and colour; every paint fills the back colour, draws the background picture and
 * redraws all those lines. Print appends a line and moves down; when accessibility is active it
 * announces the newest line. Clicks go through a ClickTracker, so only a left press and release
 * inside the area emit clicked.
 */
#include "ClientArea.h"

#include "FormDesign.h"
#include "Pictures.h"

#include <QAccessible>
#include <QPainter>

namespace forms {

ClientArea::ClientArea(const FormDesign& design, QWidget* parent)
    : QWidget(parent),
      designSize_(design::pixels(design.clientWidth), design::pixels(design.clientHeight)) {
    setObjectName(QStringLiteral("client"));
    drawingFont_ = font();
    drawingColor_ = palette().color(QPalette::ButtonText);
    backColor_ =
        design.backColor.isSet() ? design.backColor.toQColor() : palette().color(QPalette::Button);
    picturePath_ = design.picture;
    restorePicture();
}

// Loads only when a path was designed and no picture is held, so a second call does nothing; after
// releasePicture empties the pixmap, the next call loads it again.
void ClientArea::restorePicture() {
    if (picturePath_ && picture_.isNull())
        picture_ = pictures::loadPicture(picturePath_);
}

void ClientArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), backColor_);
    if (!picture_.isNull())
        painter.drawPixmap(0, 0, picture_);
    // Kept as text rather than pixels, so it is drawn crisp at any scale.
    for (const PrintedLine& line : printed_) {
        painter.setFont(line.font);
        painter.setPen(line.colour);
        // drawText takes the baseline, so the stored top-left is moved down by the font's ascent.
        painter.drawText(line.topLeft + QPoint(0, QFontMetrics(line.font).ascent()), line.text);
    }
}

void ClientArea::Print(const QString& text) {
    printed_.append({drawingPosition_, text, drawingFont_, drawingColor_});
    // The next line always starts at x 0; with a font 16 pixels high, y goes from 0 to 16 and then
    // 32.
    drawingPosition_ = QPoint(0, drawingPosition_.y() + QFontMetrics(drawingFont_).height());
    update();
    // Screen readers read the line as text: it is the client area's last child. Nothing
    // listens unless one runs.
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(this);
    // The line just appended is taken to be the area's last accessible child. It gets a creation
    // event and then a name change, so a reader picks up its text.
    if (QAccessibleInterface* line = area ? area->child(area->childCount() - 1) : nullptr) {
        QAccessibleEvent created(line, QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&created);
        QAccessibleEvent named(line, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
}

QStringList ClientArea::printedLines() const {
    QStringList lines;
    for (const PrintedLine& line : printed_)
        lines.append(line.text);
    return lines;
}

QRect ClientArea::printedLineRect(int line) const {
    if (line < 0 || line >= printed_.size())
        return {};
    const PrintedLine& printed = printed_.at(line);
    const QFontMetrics metrics(printed.font);
    return QRect(printed.topLeft, QSize(metrics.horizontalAdvance(printed.text), metrics.height()));
}

void ClientArea::mousePressEvent(QMouseEvent* event) {
    clicks_.press(*event);
}

void ClientArea::mouseReleaseEvent(QMouseEvent* event) {
    if (clicks_.release(*event, rect()))
        emit clicked();
}

} // namespace forms
