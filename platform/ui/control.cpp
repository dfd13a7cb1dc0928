// Components and controls over Qt widgets: native widget life, keyboard steps, focus, tab order,
// posted messages and form descriptions.
#include "platform/ui/control.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <stdexcept>

#include "platform/ui/dispatch.h"
#include "platform/ui/form.h"

namespace {

// The event type of messages queued with TControl::PostMessage.
QEvent::Type MessageEventType()
{
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

class TMessageEvent : public QEvent {
public:
    TMessageEvent(unsigned msg, std::uintptr_t wParam, std::intptr_t lParam)
        : QEvent(MessageEventType()), Msg(msg), WParam(wParam), LParam(lParam)
    {
    }
    unsigned Msg;
    std::uintptr_t WParam;
    std::intptr_t LParam;
};

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers)
{
    TShiftState shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= ssShift;
    if (modifiers & Qt::AltModifier) shift |= ssAlt;
    if (modifiers & Qt::ControlModifier) shift |= ssCtrl;
    return shift;
}

// The Windows virtual key of a Qt key, or 0 for keys that have none.
TKey VirtualKeyOf(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<TKey>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<TKey>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<TKey>(0x70 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Clear: return 0x0C;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Menu: return 0x5D;
    case Qt::Key_Semicolon: return 0xBA;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return 0xBB;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_Minus: return 0xBD;
    case Qt::Key_Period: return 0xBE;
    case Qt::Key_Slash: return 0xBF;
    case Qt::Key_QuoteLeft: return 0xC0;
    case Qt::Key_BracketLeft: return 0xDB;
    case Qt::Key_Backslash: return 0xDC;
    case Qt::Key_BracketRight: return 0xDD;
    case Qt::Key_Apostrophe: return 0xDE;
    default: return 0;
    }
}

// The Qt key for a virtual key, for handing posted keys to a native widget.
Qt::Key QtKeyOf(TKey key)
{
    if (key >= 'A' && key <= 'Z') return static_cast<Qt::Key>(Qt::Key_A + (key - 'A'));
    if (key >= '0' && key <= '9') return static_cast<Qt::Key>(Qt::Key_0 + (key - '0'));
    switch (key) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    case 0x20: return Qt::Key_Space;
    case 0x21: return Qt::Key_PageUp;
    case 0x22: return Qt::Key_PageDown;
    case 0x23: return Qt::Key_End;
    case 0x24: return Qt::Key_Home;
    case 0x25: return Qt::Key_Left;
    case 0x26: return Qt::Key_Up;
    case 0x27: return Qt::Key_Right;
    case 0x28: return Qt::Key_Down;
    case 0x2D: return Qt::Key_Insert;
    case 0x2E: return Qt::Key_Delete;
    default: return Qt::Key_unknown;
    }
}

// The Qt key that produces a control character, so a replaced character acts like typing it.
Qt::Key QtKeyOfCharacter(char16_t c)
{
    switch (c) {
    case 8: return Qt::Key_Backspace;
    case 9: return Qt::Key_Tab;
    case 10:
    case 13: return Qt::Key_Return;
    case 27: return Qt::Key_Escape;
    default: return Qt::Key_unknown;
    }
}

// The characters a key event delivers the way Windows would: Ctrl with a letter gives the
// control character (Ctrl+V is 0x16), other Ctrl and all Alt combinations give none, and Delete
// gives none.
QString CharactersOf(const QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & Qt::AltModifier) return {};
    if (mods & Qt::ControlModifier) {
        const int key = event->key();
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return QString(QChar(char16_t(1 + key - Qt::Key_A)));
        return {};
    }
    QString text = event->text();
    text.remove(QChar(0x7F));
    return text;
}

}  // namespace

// Watches the native widget (and any widget a control adds) for the control, and receives the
// control's posted messages. It lives as long as the control, so a message posted before a
// re-creation still arrives.
class TNativeBridge : public QObject {
public:
    explicit TNativeBridge(TControl* control) : control_(control) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        bool consumed = false;
        if (Dispatch([&] { consumed = control_->HandleEvent(watched, event); })) return consumed;
        // A handler failed: the rest of that input event is dropped, as it would have been had
        // the error ended the whole handling. Other events still reach the widget.
        const QEvent::Type type = event->type();
        return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::MouseButtonPress ||
               type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
    }

    bool event(QEvent* event) override
    {
        if (event->type() != MessageEventType()) return QObject::event(event);
        const auto* message = static_cast<TMessageEvent*>(event);
        Dispatch([&] { control_->HandleMessage(message->Msg, message->WParam); });
        return true;
    }

private:
    TControl* control_;
};

// ---- TComponent ------------------------------------------------------------------------------

TComponent::TComponent(TComponent* AOwner) : owner_(AOwner)
{
    if (owner_) owner_->owned_.push_back(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (owner_) std::erase(owner_->owned_, this);
}

void TComponent::DestroyComponents()
{
    while (!owned_.empty()) {
        TComponent* newest = owned_.back();
        owned_.pop_back();
        newest->owner_ = nullptr;
        delete newest;
    }
}

TStoredProperties TComponent::StoredProperties() const
{
    TStoredProperties out;
    WriteProperties(out);
    return out;
}

void TComponent::LoadProperties(const TStoredProperties& properties)
{
    loading_ = true;
    try {
        for (const TStoredProperty& property : properties) {
            if (!ReadProperty(property))
                throw std::invalid_argument("Property " + property.Name + " does not exist");
        }
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
    Loaded();
}

void TComponent::WriteProperties(TStoredProperties& out) const
{
    if (tag_ != 0) out.push_back({"Tag", std::to_string(tag_)});
}

bool TComponent::ReadProperty(const TStoredProperty& property)
{
    if (property.Name == "Tag") {
        tag_ = ParseInt(property);
        return true;
    }
    return false;
}

bool TComponent::ParseBool(const TStoredProperty& property)
{
    if (property.Value == "True") return true;
    if (property.Value == "False") return false;
    BadValue(property);
}

int TComponent::ParseInt(const TStoredProperty& property)
{
    try {
        std::size_t used = 0;
        const int value = std::stoi(property.Value, &used);
        if (used == property.Value.size()) return value;
    } catch (const std::logic_error&) {
    }
    BadValue(property);
}

void TComponent::BadValue(const TStoredProperty& property)
{
    throw std::invalid_argument("Invalid property value \"" + property.Value + "\" for " + property.Name);
}

// ---- TControl --------------------------------------------------------------------------------

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), bridge_(std::make_unique<TNativeBridge>(this)) {}

TControl::~TControl()
{
    if (parent_) {
        if (TForm* form = Form()) form->ForgetControl(this);
    }
    if (native_) {
        QWidget* widget = native_;
        DetachNative();
        delete widget;
    }
    if (parent_) parent_->RemoveControl(this);
}

void TControl::DetachNative()
{
    // The widget may still deliver events while it dies; none of them must reach the control.
    if (native_) {
        native_->removeEventFilter(bridge_.get());
        for (QWidget* child : native_->findChildren<QWidget*>()) child->removeEventFilter(bridge_.get());
        QObject::disconnect(native_, nullptr, bridge_.get(), nullptr);
    }
    native_ = nullptr;
}

TForm* TControl::Form() const
{
    const TControl* top = this;
    while (top->parent_) top = top->parent_;
    return dynamic_cast<TForm*>(const_cast<TControl*>(top));
}

void TControl::SetParent(TWinControl* parent)
{
    if (parent == parent_) return;
    if (parent_) {
        if (TForm* form = Form()) form->ForgetControl(this);
        parent_->RemoveControl(this);
        parent_ = nullptr;
        if (native_) native_->setParent(nullptr);
    }
    if (!parent) return;
    parent_ = parent;
    parent->InsertControl(this);
    if (parent->native_) {
        if (native_) {
            native_->setParent(parent->native_);
            native_->setVisible(visible_);
        } else {
            CreateHandle();
        }
        parent->UpdateNativeTabOrder();
    }
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    if (native_) native_->setGeometry(left_, top_, width_, height_);
}

void TControl::SetEnabled(bool value)
{
    enabled_ = value;
    if (native_) native_->setEnabled(value);
}

void TControl::SetVisible(bool value)
{
    visible_ = value;
    if (native_) native_->setVisible(value);
}

void TControl::SetHint(const QString& value)
{
    hint_ = value;
    if (native_) native_->setToolTip(value);
}

int TControl::TabOrder() const
{
    if (!parent_) return -1;
    const auto& list = parent_->controls_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TControl::SetTabOrder(int value)
{
    if (parent_) parent_->MoveControl(this, value);
}

void TControl::HandleNeeded()
{
    if (native_) return;
    if (parent_) {
        parent_->HandleNeeded();
        if (native_) return;  // the container built it along with its own
    }
    CreateHandle();
}

void TControl::CreateHandle()
{
    QWidget* parentWidget = parent_ ? parent_->native_.data() : nullptr;
    QWidget* widget = CreateNative(parentWidget);
    native_ = widget;
    widget->setGeometry(left_, top_, width_, height_);
    widget->setEnabled(enabled_);
    widget->setToolTip(hint_);
    widget->installEventFilter(bridge_.get());
    if (parentWidget) widget->setVisible(visible_);
}

void TControl::RecreateWnd()
{
    if (!native_) return;
    QWidget* old = native_;
    const bool hadFocus = Focused();
    SaveNativeState();
    const bool oldVisible = old->isVisible();
    DetachNative();
    if (parent_) {
        CreateHandle();
        parent_->UpdateNativeTabOrder();
    } else {
        CreateHandle();
        if (oldVisible) native_->show();
    }
    // The new widget takes the focus before the old one goes, so focus never passes through
    // another control and the form sees no move.
    if (hadFocus) native_->setFocus(Qt::OtherFocusReason);
    delete old;
}

bool TControl::Focused() const
{
    return native_ && native_->window()->focusWidget() == native_;
}

bool TControl::CanFocus() const
{
    return native_ && (native_->focusPolicy() & Qt::TabFocus) && native_->isEnabled() &&
           native_->isVisibleTo(native_->window());
}

void TControl::SetFocus()
{
    TForm* form = Form();
    if (form && (!form->native_ || !form->native_->isVisible())) {
        form->SetActiveControl(this);
        return;
    }
    if (!CanFocus()) throw std::runtime_error("Cannot focus a disabled or invisible window");
    native_->setFocus(Qt::OtherFocusReason);
}

void TControl::PostMessage(unsigned Msg, std::uintptr_t WParam, std::intptr_t LParam)
{
    QCoreApplication::postEvent(bridge_.get(), new TMessageEvent(Msg, WParam, LParam));
}

void TControl::KeyDown(TKey& Key, TShiftState Shift)
{
    if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TControl::KeyUp(TKey& Key, TShiftState Shift)
{
    if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TControl::KeyPress(char16_t& Key)
{
    if (OnKeyPress) OnKeyPress(this, Key);
}

void TControl::DoEnter()
{
    if (OnEnter) OnEnter(this);
}

void TControl::DoExit()
{
    if (OnExit) OnExit(this);
}

void TControl::Click()
{
    if (OnClick) OnClick(this);
}

bool TControl::NativeEvent(QObject*, QEvent*)
{
    return false;
}

void TControl::Watch(QWidget* widget)
{
    widget->installEventFilter(bridge_.get());
}

void TControl::SendToNative(QEvent& event)
{
    if (!native_) return;
    passToNative_ = true;
    QCoreApplication::sendEvent(native_, &event);
    passToNative_ = false;
}

bool TControl::HandleEvent(QObject* watched, QEvent* event)
{
    if (NativeEvent(watched, event)) return true;
    if (watched != native_) return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (TForm* form = Form()) form->ControlFocused(this);
        return false;
    case QEvent::KeyPress:
        if (passToNative_) return false;
        return HandleKeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::InputMethod:
        if (passToNative_) return false;
        return HandleInputMethod(static_cast<QInputMethodEvent*>(event));
    case QEvent::KeyRelease: {
        if (passToNative_) return false;
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        TKey key = VirtualKeyOf(keyEvent->key());
        if (key == 0) return false;
        KeyUp(key, ShiftOf(keyEvent->modifiers()));
        return key == 0;
    }
    default:
        return false;
    }
}

bool TControl::RunKeyDown(TKey& key, TShiftState shift)
{
    KeyDown(key, shift);
    if (key == 0) return false;
    if (key == VK_TAB && !(shift & (ssCtrl | ssAlt))) {
        // Tab moves on from the form's active control, which need not be this one when the key
        // was posted and something queued before it moved the focus.
        if (TForm* form = Form()) {
            TControl* from = form->ActiveControl() ? form->ActiveControl() : this;
            form->SelectNext(from, !(shift & ssShift), true);
        }
        return false;
    }
    return true;
}

bool TControl::HandleKeyPress(QKeyEvent* event)
{
    const TShiftState shift = ShiftOf(event->modifiers());
    bool keyDownToNative = true;
    TKey key = VirtualKeyOf(event->key());
    if (key != 0) {
        keyDownToNative = RunKeyDown(key, shift);
        if (key == VK_TAB && !(shift & (ssCtrl | ssAlt))) return true;
        if (!native_) return true;  // a handler took the widget away
    }

    const QString typed = CharactersOf(event);
    if (typed.isEmpty()) return !keyDownToNative;

    // Each character passes the key-press step on its own. When all come through unchanged, the
    // native widget gets the original event, so Ctrl+V still pastes and Enter still acts as Enter.
    QString entered;
    bool unchanged = true;
    for (qsizetype i = 0; i < typed.size();) {
        const TPressedCharacter pressed = PressCharacter(typed, i);
        if (!native_) return true;
        entered += pressed.Entered;
        unchanged = unchanged && !pressed.Changed;
        i += pressed.Units;
    }
    if (unchanged) return false;
    EnterCharacters(entered);
    return true;
}

TControl::TPressedCharacter TControl::PressCharacter(const QString& text, qsizetype at)
{
    const bool pair = text.at(at).isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
    const char16_t original = text.at(at).unicode();
    char16_t c = original;
    KeyPress(c);
    const qsizetype units = pair ? 2 : 1;
    if (c == original) return {text.mid(at, units), units, false};
    return {c != 0 ? QString(QChar(c)) : QString(), units, true};
}

bool TControl::HandleInputMethod(QInputMethodEvent* event)
{
    const QString committed = event->commitString();
    if (committed.isEmpty()) return false;
    // Windows hands committed text over as typed characters, one at a time, each seeing the text
    // the ones before it left. So the composition is ended without its text, and each character
    // passes the key-press step and goes in as typed before the next one is looked at.
    QInputMethodEvent ended;
    ended.setCommitString(QString(), event->replacementStart(), event->replacementLength());
    SendToNative(ended);
    for (qsizetype i = 0; i < committed.size();) {
        const TPressedCharacter pressed = PressCharacter(committed, i);
        if (!native_) return true;
        EnterCharacters(pressed.Entered);
        i += pressed.Units;
    }
    // A composition that goes on after the commit is shown again behind the characters entered.
    if (!event->preeditString().isEmpty()) {
        QInputMethodEvent composing(event->preeditString(), event->attributes());
        SendToNative(composing);
    }
    return true;
}

void TControl::EnterCharacters(const QString& text)
{
    // Printable runs go in as typed text; a control character goes in as the key that makes it.
    QString run;
    auto flush = [&] {
        if (run.isEmpty()) return;
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, run);
        SendToNative(typed);
        run.clear();
    };
    for (QChar c : text) {
        if (c.unicode() >= 0x20) {
            run += c;
            continue;
        }
        flush();
        const Qt::Key key = QtKeyOfCharacter(c.unicode());
        if (key == Qt::Key_unknown) continue;
        QKeyEvent typed(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        SendToNative(typed);
    }
    flush();
}

void TControl::HandleMessage(unsigned msg, std::uintptr_t wParam)
{
    if (msg == WM_KEYDOWN) {
        TKey key = static_cast<TKey>(wParam);
        const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
        if (!RunKeyDown(key, ShiftOf(held))) return;
        const Qt::Key qtKey = QtKeyOf(key);
        if (qtKey == Qt::Key_unknown || !native_) return;
        QKeyEvent press(QEvent::KeyPress, qtKey, held);
        SendToNative(press);
    } else if (msg == WM_CHAR) {
        char16_t c = static_cast<char16_t>(wParam);
        KeyPress(c);
        if (c != 0 && native_) EnterCharacters(QString(QChar(c)));
    }
}

void TControl::WriteProperties(TStoredProperties& out) const
{
    TComponent::WriteProperties(out);
    out.push_back({"Left", std::to_string(left_)});
    out.push_back({"Top", std::to_string(top_)});
    out.push_back({"Width", std::to_string(width_)});
    out.push_back({"Height", std::to_string(height_)});
    if (!hint_.isEmpty()) out.push_back({"Hint", hint_.toStdString()});
    if (!enabled_) out.push_back({"Enabled", BoolText(enabled_)});
    if (!visible_) out.push_back({"Visible", BoolText(visible_)});
    if (parent_) out.push_back({"TabOrder", std::to_string(TabOrder())});
    if (tabStop_ != tabStopDefault_) out.push_back({"TabStop", BoolText(tabStop_)});
}

bool TControl::ReadProperty(const TStoredProperty& p)
{
    if (p.Name == "Left") SetLeft(ParseInt(p));
    else if (p.Name == "Top") SetTop(ParseInt(p));
    else if (p.Name == "Width") SetWidth(ParseInt(p));
    else if (p.Name == "Height") SetHeight(ParseInt(p));
    else if (p.Name == "Hint") SetHint(QString::fromStdString(p.Value));
    else if (p.Name == "Enabled") SetEnabled(ParseBool(p));
    else if (p.Name == "Visible") SetVisible(ParseBool(p));
    else if (p.Name == "TabOrder") SetTabOrder(ParseInt(p));
    else if (p.Name == "TabStop") SetTabStop(ParseBool(p));
    else return TComponent::ReadProperty(p);
    return true;
}

// ---- TWinControl -----------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    // Owned controls go while this container is still whole; the rest are only let go.
    DestroyComponents();
    while (!controls_.empty()) controls_.back()->SetParent(nullptr);
}

QWidget* TWinControl::CreateNative(QWidget* parent)
{
    return new QWidget(parent);
}

void TWinControl::CreateHandle()
{
    TControl::CreateHandle();
    for (TControl* child : controls_) {
        if (child->native_) {
            child->native_->setParent(native_);
            child->native_->setVisible(child->visible_);
        } else {
            child->CreateHandle();
        }
    }
    UpdateNativeTabOrder();
}

void TWinControl::InsertControl(TControl* control)
{
    controls_.push_back(control);
}

void TWinControl::RemoveControl(TControl* control)
{
    std::erase(controls_, control);
}

void TWinControl::MoveControl(TControl* control, int index)
{
    std::erase(controls_, control);
    if (index < 0 || index > ControlCount()) index = ControlCount();
    controls_.insert(controls_.begin() + index, control);
    UpdateNativeTabOrder();
}

void TWinControl::UpdateNativeTabOrder()
{
    // Qt moves the focus along its own chain when a focused widget is disabled or hidden; keep
    // that chain in the same order as ours.
    QWidget* previous = nullptr;
    for (TControl* child : controls_) {
        if (!child->native_) continue;
        if (previous) QWidget::setTabOrder(previous, child->native_);
        previous = child->native_;
    }
}

void TWinControl::CollectTabOrder(std::vector<TControl*>& out) const
{
    for (TControl* child : controls_) {
        out.push_back(child);
        if (const auto* container = dynamic_cast<const TWinControl*>(child)) container->CollectTabOrder(out);
    }
}

TControl* TWinControl::FindNextControl(TControl* current, bool forward, bool checkTabStop) const
{
    std::vector<TControl*> order;
    CollectTabOrder(order);
    if (order.empty()) return nullptr;
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    std::ptrdiff_t start = std::find(order.begin(), order.end(), current) - order.begin();
    if (start == n) start = forward ? n - 1 : 0;  // not ours: begin from the first (or last)
    for (std::ptrdiff_t step = 1; step <= n; ++step) {
        const std::ptrdiff_t i = ((forward ? start + step : start - step) % n + n) % n;
        TControl* candidate = order[static_cast<std::size_t>(i)];
        if (candidate == current) break;
        if (checkTabStop && !candidate->tabStop_) continue;
        if (candidate->CanFocus()) return candidate;
    }
    return current && current->CanFocus() ? current : nullptr;
}

bool TWinControl::SelectNext(TControl* current, bool forward, bool checkTabStop)
{
    TControl* next = FindNextControl(current, forward, checkTabStop);
    if (!next || next == current) return false;
    next->native_->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}
