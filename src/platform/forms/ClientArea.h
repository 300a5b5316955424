#pragma once
// The client area of a window of the game.

#include "Controls.h"
#include "Design.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QWidget>

namespace forms {

struct FormDesign;

// The client area: paints the back colour and the background picture and reports clicks.
class ClientArea : public QWidget {
    Q_OBJECT
public:
    ClientArea(const FormDesign& design, QWidget* parent);
    QSize sizeHint() const override { return designSize_; }

    // Text drawn on the window goes into its persistent image: it stays through
    // covering, moving and changes of screen scale, and goes only with the window.
    void setDrawingFont(const QFont& font) { drawingFont_ = font; }
    void setDrawingColor(const QColor& colour) { drawingColor_ = colour; }
    // Draws one line at the drawing position, with the picture showing between the
    // letters, and moves the drawing position to the start of the next line.
    void Print(const QString& text);
    QStringList printedLines() const;
    int printedLineCount() const { return int(printed_.size()); }
    QString printedLine(int line) const { return printed_.at(line).text; }
    // Where a printed line sits in the client area.
    QRect printedLineRect(int line) const;

    // A client area that answers clicks is one big button to screen readers.
    void setClickable(bool clickable) { clickable_ = clickable; }
    bool isClickable() const { return clickable_; }
    void press() { emit clicked(); }

    // The background picture goes while the window is hidden and comes back to show.
    void releasePicture() { picture_ = QPixmap(); }
    void restorePicture();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct PrintedLine {
        QPoint topLeft;
        QString text;
        QFont font;
        QColor colour;
    };

    QSize designSize_;
    QColor backColor_;
    QFont drawingFont_;
    QColor drawingColor_;
    QPoint drawingPosition_;
    QList<PrintedLine> printed_;
    const char* picturePath_ = nullptr;
    QPixmap picture_;
    ClickTracker clicks_;
    bool clickable_ = false;
};

} // namespace forms
