#pragma once
// Small control classes the designs need beyond Qt's own.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

class QMouseEvent;

namespace forms {

// A click is a press and a release of the left button over the same widget.
class ClickTracker {
public:
    void press(const QMouseEvent& event);
    // True when this release completes a click on a widget of the given area.
    bool release(const QMouseEvent& event, const QRect& area);

private:
    bool pressed_ = false;
};

// What a label that answers the mouse is to the keyboard and to screen readers.
enum class Clickable {
    No,       // text or a picture, nothing more
    AsButton, // announced as a button
    AsLink,   // announced as a link
};

// A label that reports clicks and double-clicks, transparent or opaque. One that is
// clickable answers Enter and Space as well, when it has the focus, and shows the focus
// with a dotted rectangle, as does any label that takes the focus.
class Label : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    void setClickable(Clickable clickable) { clickable_ = clickable; }
    Clickable clickable() const { return clickable_; }
    // True when a handler listens for its clicks or double clicks.
    bool answersMouse() const;
    // What Enter, Space or a screen reader's press does: a click, or a double click for a
    // label that answers only those.
    void press();

signals:
    void clicked();
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ClickTracker clicks_;
    Clickable clickable_ = Clickable::No;
};

// A command button. Its caption wraps at word boundaries; in graphical style its
// picture is centred on the face and clipped to it, under the caption if any.
class GraphicalButton : public QPushButton {
    Q_OBJECT
public:
    using QPushButton::QPushButton;
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const { return picture_; }
    // A face colour of its own: the face is flat in that colour inside the ordinary
    // raised edge, not the style's shaded face.
    void setFaceColour(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
    QColor faceColour_;
};

// A one-line text box. Its own class so that screen readers get the game's account of
// it (see Accessibility.cpp).
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    // Where the caret is drawn, in the box's pixels.
    QRect caretRect() const { return cursorRect(); }
};

// A drop-down list. With a back colour, its text field shows that colour flat rather
// than the style's shaded button face. Its list drops below it in its own colours, wide
// enough for every entry.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void setBackColor(const QColor& colour);
    void showPopup() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor backColor_;
};

} // namespace forms
