#pragma once
// A push button whose whole face is a picture on a back colour. Pixels of the mask
// colour let the back colour show through. Space presses it when it has the focus;
// Enter is the window's, on every desktop.

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

namespace forms {

class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    void setBackColor(const QColor& colour);
    void setMaskColor(const QColor& colour);
    void setUseMask(bool useMask);

    // The face as drawn: the picture with its masked pixels made transparent.
    const QPixmap& face() const { return face_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void rebuildFace();

    QImage picture_;
    QPixmap face_;
    QColor backColor_;
    QColor maskColor_{255, 255, 255};
    bool useMask_ = true;
};

} // namespace forms
