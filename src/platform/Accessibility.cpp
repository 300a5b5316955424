/*
 * Gives screen readers a model of the game's own controls by installing a factory that Qt asks for
 * each object's accessible interface. A label's role comes from how it answers the mouse, whether
 * it holds a picture and whether it contains other widgets. A client area exposes its child
 * controls followed by one read-only text item per line printed on it. Those line items are
 * created lazily, registered with Qt and owned by the client area's interface, which deletes them
 * when it goes. Repeated calls to install() add the factory only once.
 */
#include "Accessibility.h"

#include "Controls.h"
#include "Form.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

namespace {

// A caption as it is read out: without the mnemonic marks.
QString withoutMnemonic(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    // Traced: "&Click" gives "Click", "R&&D" gives "R&D", and a lone "&" at the end is dropped
    // because the loop breaks before appending.
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A mark is left out; a doubled one stands for itself.
        if (text.at(i) == QLatin1Char('&') && ++i == text.size())
            break;
        plain += text.at(i);
    }
    return plain;
}

// A label: text, a picture, a box holding other controls, or, when it answers the
// mouse, a button or a link that can be pressed.
class LabelInterface : public QAccessibleWidget, public QAccessibleImageInterface {
public:
    explicit LabelInterface(Label* label) : QAccessibleWidget(label) {}

    Label* label() const { return static_cast<Label*>(object()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The image interface is offered only while the label counts as a plain picture; a
        // clickable picture is a button or link and gets none.
        if (type == QAccessible::ImageInterface && role() == QAccessible::Graphic)
            return static_cast<QAccessibleImageInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::Role role() const override {
        switch (label()->clickable()) {
        case Clickable::AsButton:
            return QAccessible::Button;
        case Clickable::AsLink:
            return QAccessible::Link;
        case Clickable::No:
            break;
        }
        if (!label()->pixmap().isNull())
            return QAccessible::Graphic;
        // An empty label that has child widgets is a container, read as a pane rather than as
        // empty text.
        if (label()->text().isEmpty() && !label()->findChildren<QWidget*>().isEmpty())
            return QAccessible::Pane;
        return QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            // An accessible name set on the label wins. Only without one is the visible text used,
            // with mnemonic marks stripped from plain text and rich text passed on as it is.
            if (!label()->accessibleName().isEmpty())
                return label()->accessibleName();
            return label()->textFormat() == Qt::PlainText ? withoutMnemonic(label()->text())
                                                          : label()->text();
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const QAccessible::Role r = role();
        if (r == QAccessible::Link)
            state.linked = true;
        if (r == QAccessible::StaticText || r == QAccessible::Graphic)
            state.readOnly = true;
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (label()->clickable() != Clickable::No)
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override {
        // Press reaches the label only while it is clickable; any other action, or press on a
        // label that does not answer the mouse, goes to the base handling.
        if (action == pressAction() && label()->clickable() != Clickable::No) {
            label()->press();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction() && label()->clickable() != Clickable::No)
            return {QStringLiteral("Return"), QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

    // The picture.
    QString imageDescription() const override { return text(QAccessible::Name); }
    // deviceIndependentSize gives the picture in logical pixels, so a high-density pixmap is not
    // reported larger than it is drawn.
    QSize imageSize() const override { return label()->pixmap().deviceIndependentSize().toSize(); }
    QPoint imagePosition() const override {
        // The position is in screen coordinates, at the top-left of the label's contents inside
        // any frame or margin.
        return label()->mapToGlobal(label()->contentsRect().topLeft());
    }
};

// One line drawn on a client area, read as plain text.
class PrintedLineInterface : public QAccessibleInterface {
public:
    PrintedLineInterface(ClientArea* area, int line) : area_(area), line_(line) {}

    // The QPointer turns null once the client area is destroyed, and the line index can outlast
    // the lines printed, so both are checked before every read.
    bool isValid() const override { return area_ && line_ < area_->printedLineCount(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return area_ ? area_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return area_ ? QAccessible::queryAccessibleInterface(area_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return {};
        return area_->printedLine(line_);
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect local = area_->printedLineRect(line_);
        // printedLineRect is local to the client area; the result is moved to screen coordinates
        // and keeps its size.
        return QRect(area_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        if (!area_ || !area_->isVisible())
            state.invisible = true;
        return state;
    }

private:
    QPointer<ClientArea> area_;
    int line_;
};

// The client area: its controls, then each line drawn on it. It is a button when a
// click anywhere on the window does something.
class ClientAreaInterface : public QAccessibleWidget {
public:
    explicit ClientAreaInterface(ClientArea* area) : QAccessibleWidget(area) {}
    ~ClientAreaInterface() override {
        // Ids whose interfaces Qt has already removed are skipped, so none is deleted twice.
        for (QAccessible::Id id : std::as_const(lines_)) {
            if (QAccessible::accessibleInterface(id))
                QAccessible::deleteAccessibleInterface(id);
        }
    }

    ClientArea* area() const { return static_cast<ClientArea*>(object()); }

    QAccessible::Role role() const override {
        return area()->isClickable() ? QAccessible::Button : QAccessible::Client;
    }

    int childCount() const override {
        return QAccessibleWidget::childCount() + area()->printedLineCount();
    }

    QAccessibleInterface* child(int index) const override {
        const int controls = QAccessibleWidget::childCount();
        if (index < controls)
            return QAccessibleWidget::child(index);
        const int line = index - controls;
        if (line >= area()->printedLineCount())
            return nullptr;
        while (lines_.size() <= line) {
            auto* printed = new PrintedLineInterface(area(), int(lines_.size()));
            lines_.append(QAccessible::registerAccessibleInterface(printed));
        }
        return QAccessible::accessibleInterface(lines_.at(line));
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        // A line's index is offset by the control count, matching child().
        for (qsizetype line = 0; line < lines_.size(); ++line) {
            if (QAccessible::accessibleInterface(lines_.at(line)) == child)
                return QAccessibleWidget::childCount() + int(line);
        }
        return QAccessibleWidget::indexOfChild(child);
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (area()->isClickable())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override {
        if (action == pressAction() && area()->isClickable()) {
            area()->press();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    // This is mutable because child() is const yet fills this cache. The cache only grows, so
    // lines no longer printed keep their ids and report themselves invalid.
    mutable QList<QAccessible::Id> lines_;
};

QAccessibleInterface* gameControls(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    // The class name is matched exactly. Any other class, or a non-widget object, gets null, which
    // leaves Qt to use its own interfaces.
    if (className == QLatin1String("Label"))
        return new LabelInterface(static_cast<Label*>(object));
    if (className == QLatin1String("ClientArea"))
        return new ClientAreaInterface(static_cast<ClientArea*>(object));
    return nullptr;
}

} // namespace

namespace accessibility {

void install() {
    // A function-local static runs its initialiser once, so the factory is installed on the first
    // call only, however often install() is called.
    static const bool installed = [] {
        QAccessible::installFactory(gameControls);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace accessibility
