#pragma once
// Small control classes the designs need beyond Qt's own.

#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

class QMouseEvent;

// A click is a press and a release of the left button over the same widget.
class ClickTracker {
public:
    void press(const QMouseEvent& event);
    // True when this release completes a click on a widget of the given area.
    bool release(const QMouseEvent& event, const QRect& area);

private:
    bool pressed_ = false;
};

// A label that reports clicks and double-clicks, transparent or opaque.
class Label : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    ClickTracker clicks_;
};

// A command button. Its caption wraps at word boundaries; in graphical style its
// picture is centred on the face and clipped to it, under the caption if any.
class GraphicalButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

// A drop-down list. With a back colour, its text field shows that colour flat rather
// than the style's shaded button face.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void setBackColor(const QColor& colour);
    QColor backColor() const { return backColor_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor backColor_;
};
