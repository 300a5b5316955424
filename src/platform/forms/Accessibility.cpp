#include "Accessibility.h"

#include "Controls.h"
#include "Form.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace forms {

namespace {

// A caption as it is read out: without the mnemonic marks.
QString withoutMnemonic(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A mark is left out; a doubled one stands for itself.
        if (text.at(i) == QLatin1Char('&') && ++i == text.size())
            break;
        plain += text.at(i);
    }
    return plain;
}

// The part of a text from start to end (-1: to its end), as a text interface gives it,
// offsets out of range brought within it.
QString textBetween(const QString& all, int start, int end) {
    start = qBound(0, start, int(all.size()));
    end = end < 0 ? int(all.size()) : qBound(start, end, int(all.size()));
    return all.mid(start, end - start);
}

// Text without attributes, as one run over all of it.
QString oneRun(int characterCount, int* start, int* end) {
    *start = 0;
    *end = characterCount;
    return {};
}

// Where the text divides into items of the kind, from 0 to its length: each character
// (grapheme), each word and each run between words, each sentence, or each line with
// its line break. These are the items of Qt's own text interface.
QList<int> itemBounds(const QString& all, QAccessible::TextBoundaryType type) {
    QList<int> bounds{0};
    if (type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary) {
        for (qsizetype at = all.indexOf(QLatin1Char('\n')); at >= 0 && at + 1 < all.size();
             at = all.indexOf(QLatin1Char('\n'), at + 1))
            bounds.append(int(at + 1));
    } else if (type != QAccessible::NoBoundary) {
        const auto kind = type == QAccessible::CharBoundary   ? QTextBoundaryFinder::Grapheme
                          : type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                              : QTextBoundaryFinder::Sentence;
        QTextBoundaryFinder finder(kind, all);
        for (qsizetype at = finder.toNextBoundary(); at > 0 && at < all.size();
             at = finder.toNextBoundary()) {
            if (finder.boundaryReasons() &
                (QTextBoundaryFinder::StartOfItem | QTextBoundaryFinder::EndOfItem))
                bounds.append(int(at));
        }
    }
    bounds.append(int(all.size()));
    return bounds;
}

enum class Item { Before, At, After };

// The item of the text at the offset, or the one before or after it, with its start
// and end; empty, at -1 and -1, where there is none. -1 stands for the end of the text,
// as in Qt's own text interface.
QString textItem(const QString& all, int offset, QAccessible::TextBoundaryType type, Item which,
                 int* start, int* end) {
    *start = *end = -1;
    const int length = int(all.size());
    if (offset == -1)
        offset = length;
    if (length == 0 || offset < 0 || offset > length)
        return {};
    if (type == QAccessible::NoBoundary) {
        if (which != Item::At)
            return {};
        *start = 0;
        *end = length;
        return all;
    }
    const QList<int> bounds = itemBounds(all, type);
    const qsizetype last = bounds.size() - 1; // the end of the text: in no item
    qsizetype item = std::upper_bound(bounds.cbegin(), bounds.cend(), offset) - bounds.cbegin() - 1;
    // ...but a caret after the last character is still on the last line.
    const bool lines = type == QAccessible::LineBoundary || type == QAccessible::ParagraphBoundary;
    if (item == last && lines && !all.endsWith(QLatin1Char('\n')))
        --item;
    if (which == Item::Before)
        --item;
    else if (which == Item::After)
        ++item;
    if (item < 0 || item >= last)
        return {};
    *start = bounds.at(item);
    *end = bounds.at(item + 1);
    return all.mid(*start, *end - *start);
}

// A text interface whose items by boundary are found by textItem. Qt 6.4's own
// QAccessibleTextInterface::textAtOffset never returns for a word or a sentence at the
// end of the text (offset -1 or the length): it waits in a loop over
// QTextBoundaryFinder::boundaryReasons() for a boundary past the end, and a screen
// reader's word navigation asks for just that. Here the offset is checked first and the
// text is searched once, from its start. Offset -2 stands for the caret, as in Qt's own
// line edit and text edit interfaces.
class TextItems : public QAccessibleTextInterface {
public:
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override {
        return textItem(text(0, characterCount()), at(offset), type, Item::Before, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                         int* end) const override {
        return textItem(text(0, characterCount()), at(offset), type, Item::At, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override {
        return textItem(text(0, characterCount()), at(offset), type, Item::After, start, end);
    }

private:
    int at(int offset) const { return offset == -2 ? cursorPosition() : offset; }
};

// A label: text, a picture, a box holding other controls, or, when it answers the
// mouse, a button or a link that can be pressed.
//
// Qt 6.4 describes a QLabel with QAccessibleDisplay, a private class of Qt Widgets that
// can be neither derived from nor reached from here: it gives the name without the
// mnemonic's ampersand, the buddy relation and the image interface, as this class does
// again. What Qt lacks is the rest: the roles of a label that acts as a button or a
// link, or holds other controls. With a Qt that lets a factory build on its own
// interface, only that part need stay.
class LabelInterface : public QAccessibleWidget, public QAccessibleImageInterface {
public:
    explicit LabelInterface(Label* label) : QAccessibleWidget(label) {}

    Label* label() const { return static_cast<Label*>(object()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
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
        if (label()->text().isEmpty() && !label()->findChildren<QWidget*>().isEmpty())
            return QAccessible::Pane;
        return QAccessible::StaticText;
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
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

    // A caption says which control it labels, as the control says which caption labels it.
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override {
        auto related = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Labelled) && label()->buddy()) {
            if (QAccessibleInterface* buddy =
                    QAccessible::queryAccessibleInterface(label()->buddy()))
                related.append({buddy, QAccessible::Labelled});
        }
        return related;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (label()->clickable() != Clickable::No)
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& action) override {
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
    QSize imageSize() const override { return label()->pixmap().deviceIndependentSize().toSize(); }
    QPoint imagePosition() const override {
        return label()->mapToGlobal(label()->contentsRect().topLeft());
    }
};

// A part of a control that is no widget of its own, such as a line drawn on a client
// area or an entry of a list: a child of its control's interface, with none of its own.
template <class Owner> class PartInterface : public QAccessibleInterface {
public:
    PartInterface(Owner* owner, int index) : owner_(owner), index_(index) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return owner_ ? QAccessible::queryAccessibleInterface(owner_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QPointer<Owner> owner_;
    int index_;
};

// A control's parts, each registered with Qt the first time it is asked for and let go
// with the control's interface.
template <class Part, class Owner> class Parts {
public:
    Parts() = default;
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;
    ~Parts() {
        for (QAccessible::Id id : std::as_const(ids_)) {
            if (QAccessible::accessibleInterface(id))
                QAccessible::deleteAccessibleInterface(id);
        }
    }

    QAccessibleInterface* at(Owner* owner, int index) const {
        while (ids_.size() <= index)
            ids_.append(
                QAccessible::registerAccessibleInterface(new Part(owner, int(ids_.size()))));
        return QAccessible::accessibleInterface(ids_.at(index));
    }
    // The part's index, or -1 for an interface that is none of them.
    int indexOf(const QAccessibleInterface* part) const {
        for (qsizetype index = 0; index < ids_.size(); ++index) {
            if (QAccessible::accessibleInterface(ids_.at(index)) == part)
                return int(index);
        }
        return -1;
    }

private:
    mutable QList<QAccessible::Id> ids_;
};

// One line drawn on a client area, read as plain text.
class PrintedLineInterface : public PartInterface<ClientArea> {
public:
    using PartInterface::PartInterface;

    bool isValid() const override { return owner_ && index_ < owner_->printedLineCount(); }

    QString text(QAccessible::Text t) const override {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return {};
        return owner_->printedLine(index_);
    }
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect local = owner_->printedLineRect(index_);
        return QRect(owner_->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        if (!owner_ || !owner_->isVisible())
            state.invisible = true;
        return state;
    }
};

// The client area: its controls, then each line drawn on it. It is a button when a
// click anywhere on the window does something.
class ClientAreaInterface : public QAccessibleWidget {
public:
    explicit ClientAreaInterface(ClientArea* area) : QAccessibleWidget(area) {}

    ClientArea* area() const { return static_cast<ClientArea*>(object()); }

    // A client area that shows a picture is a panel named after the picture: screen
    // readers announce a named panel, and read the text on it, as the focus enters it,
    // which is when its window opens. A bare one is only layout, or a button when a
    // click anywhere on the window does something.
    QAccessible::Role role() const override {
        if (!area()->accessibleName().isEmpty())
            return QAccessible::Pane;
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
        return lines_.at(area(), line);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        if (const int line = lines_.indexOf(child); line >= 0)
            return QAccessibleWidget::childCount() + line;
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
    Parts<PrintedLineInterface, ClientArea> lines_;
};

// A text box. Qt 6.4 describes a QLineEdit with QAccessibleLineEdit, a private class of
// Qt Widgets that can be neither derived from nor reached from here, and which this
// class copies apart from two faults: it reports the text's attributes as empty runs at
// each offset, from which a screen reader rebuilds the line short of its last
// character (here the text is one run without attributes), and its word and sentence
// answers never return at the text's end (see TextItems). Without those faults, Qt's
// own would do.
class TextBoxInterface : public QAccessibleWidget,
                         public TextItems,
                         public QAccessibleEditableTextInterface {
public:
    explicit TextBoxInterface(TextBox* box) : QAccessibleWidget(box, QAccessible::EditableText) {
        addControllingSignal(QStringLiteral("textChanged(QString)"));
        addControllingSignal(QStringLiteral("returnPressed()"));
    }

    TextBox* box() const { return static_cast<TextBox*>(object()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface && !box()->isReadOnly())
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return shown();
        return QAccessibleWidget::text(t);
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value) {
            QAccessibleWidget::setText(t, text);
            return;
        }
        if (!box()->isReadOnly())
            box()->setText(text);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = !box()->isReadOnly();
        state.readOnly = box()->isReadOnly();
        state.selectableText = true;
        state.passwordEdit = box()->echoMode() != QLineEdit::Normal;
        return state;
    }

    // Selection and cursor.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0 || !box()->hasSelectedText())
            return;
        *start = box()->selectionStart();
        *end = *start + int(box()->selectedText().size());
    }
    int selectionCount() const override { return box()->hasSelectedText() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0)
            box()->deselect();
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0)
            box()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return box()->cursorPosition(); }
    void setCursorPosition(int position) override { box()->setCursorPosition(position); }

    // The text, as shown: a password box gives its marks, not what was typed.
    QString text(int start, int end) const override { return textBetween(shown(), start, end); }
    int characterCount() const override { return int(shown().size()); }
    QString attributes(int, int* start, int* end) const override {
        return oneRun(characterCount(), start, end);
    }

    QRect characterRect(int offset) const override {
        const QString all = shown();
        if (offset < 0 || offset >= all.size())
            return {};
        // The caret sits before the character; the character reaches to the next place.
        const int left = caretX(offset);
        const int right = caretX(offset + 1);
        const QRect field = box()->contentsRect();
        const QPoint topLeft = box()->mapToGlobal(QPoint(left, field.top()));
        return QRect(topLeft, QSize(qMax(1, right - left), field.height()));
    }
    int offsetAtPoint(const QPoint& point) const override {
        const QPoint local = box()->mapFromGlobal(point);
        if (!box()->rect().contains(local))
            return -1;
        return box()->cursorPositionAt(local);
    }
    void scrollToSubstring(int start, int end) override {
        box()->setCursorPosition(end);
        box()->setCursorPosition(start);
    }

    // Editing.
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        if (box()->isReadOnly())
            return;
        QString all = box()->text();
        start = qBound(0, start, int(all.size()));
        end = qBound(start, end, int(all.size()));
        box()->setText(all.replace(start, end - start, text));
    }

private:
    QString shown() const { return box()->displayText(); }
    // Where the caret would stand before the character at offset, in the box's pixels.
    int caretX(int offset) const {
        const int current = box()->cursorPosition();
        const int x = box()->caretRect().center().x();
        const QFontMetrics metrics(box()->font());
        const QString all = shown();
        return x + metrics.horizontalAdvance(all.left(offset)) -
               metrics.horizontalAdvance(all.left(current));
    }
};

// One entry of a drop-down list.
class ComboItemInterface : public PartInterface<QComboBox> {
public:
    using PartInterface::PartInterface;

    bool isValid() const override { return owner_ && index_ < owner_->count(); }

    QString text(QAccessible::Text t) const override {
        if (!isValid() || (t != QAccessible::Name && t != QAccessible::Value))
            return {};
        return owner_->itemText(index_);
    }
    // Where the list shows the entry: only the current one, in the closed list's field.
    QRect rect() const override {
        if (!isValid() || !isCurrent())
            return {};
        return QRect(owner_->mapToGlobal(QPoint(0, 0)), owner_->size());
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.selectable = true;
        state.focusable = true;
        state.readOnly = true;
        if (!isValid())
            return state;
        state.selected = isCurrent();
        state.focused = isCurrent() && owner_->hasFocus();
        state.invisible = !isCurrent() || !owner_->isVisible();
        state.disabled = !owner_->isEnabled();
        return state;
    }

private:
    bool isCurrent() const { return owner_->currentIndex() == index_; }
};

// A drop-down list. On this desktop Qt gives a list's current entry as its name, which
// hides what the list is for, and says nothing when Up or Down change a closed list.
// Here the name is the list's purpose (its own or its caption's), the text and value
// are the current entry, the entries are its children, and a change of entry moves the
// focus to the new one, which screen readers then read out.
class ComboBoxInterface : public QAccessibleWidget, public TextItems {
public:
    explicit ComboBoxInterface(ComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo](int index) {
            if (index < 0 || !combo->hasFocus())
                return;
            QAccessibleEvent focus(combo, QAccessible::Focus);
            focus.setChild(index);
            QAccessible::updateAccessibility(&focus);
        });
    }

    QComboBox* combo() const { return static_cast<QComboBox*>(object()); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value)
            return combo()->currentText();
        return QAccessibleWidget::text(t);
    }

    int childCount() const override { return combo()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= combo()->count())
            return nullptr;
        return items_.at(combo(), index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return items_.indexOf(child);
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction()) {
            combo()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    // The current entry as read-only text.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        return textBetween(combo()->currentText(), start, end);
    }
    int characterCount() const override { return int(combo()->currentText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        return oneRun(characterCount(), start, end);
    }

private:
    Parts<ComboItemInterface, QComboBox> items_;
};

// A window of the game. A screen reader announces a window by its title as it opens,
// and reads the text on it once: a frame through the panel its picture names (see
// ClientAreaInterface), a window without a picture as a dialog, whose text screen
// readers read out with the title. (Qt would make it a filler, which they pass over.)
class FormWindowInterface : public QAccessibleWidget {
public:
    explicit FormWindowInterface(FormWindow* window) : QAccessibleWidget(window) {}

    QAccessible::Role role() const override {
        auto* window = static_cast<FormWindow*>(widget());
        return window->client()->accessibleName().isEmpty() ? QAccessible::Dialog
                                                            : QAccessible::Window;
    }
};

// Qt asks for each class of the object in turn, from its own up; the first answer holds,
// so the class name it asks with is not needed.
QAccessibleInterface* gameControls(const QString&, QObject* object) {
    if (auto* label = qobject_cast<Label*>(object))
        return new LabelInterface(label);
    if (auto* combo = qobject_cast<ComboBox*>(object))
        return new ComboBoxInterface(combo);
    if (auto* box = qobject_cast<TextBox*>(object))
        return new TextBoxInterface(box);
    if (auto* window = qobject_cast<FormWindow*>(object))
        return new FormWindowInterface(window);
    if (auto* area = qobject_cast<ClientArea*>(object))
        return new ClientAreaInterface(area);
    return nullptr;
}

// A screen reader that starts listening after the game has given the keyboard to its
// first window (the splash takes it before the game is on the accessibility bus) heard
// nothing of it. Once it listens, the window that has the keyboard is told again, as
// Qt tells it when a window is activated: its activation, then its focus.
class TellFocusWhenHeard : public QAccessible::ActivationObserver {
public:
    void accessibilityActiveChanged(bool active) override {
        if (!active)
            return;
        QMetaObject::invokeMethod(
            qApp,
            [] {
                QWidget* window = QApplication::activeWindow();
                if (!window || !QAccessible::isActive())
                    return;
                QEvent activated(QEvent::WindowActivate);
                QCoreApplication::sendEvent(window, &activated);
                QWidget* focus = window->focusWidget() ? window->focusWidget() : window;
                QAccessibleEvent focused(focus, QAccessible::Focus);
                QAccessible::updateAccessibility(&focused);
            },
            Qt::QueuedConnection);
    }
};
} // namespace

namespace accessibility {

void install() {
    // Qt keeps a list of factories and asks each in turn: the game's goes in once.
    static const bool installed = [] {
        QAccessible::installFactory(gameControls);
        static TellFocusWhenHeard tellFocus;
        QAccessible::installActivationObserver(&tellFocus);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace accessibility

} // namespace forms
