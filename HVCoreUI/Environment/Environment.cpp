/*
 * Keeps environment values in a named child object of each widget they are set on, and finds them
 * by walking up the parent chain. The header's templates handle the types and pass through
 * store(), erase() and find(), which see only a name and a std::any. A value's type is not part of
 * its identity: two keys with the same name share a slot and need the same T, or std::any_cast
 * throws.
 */
#include "HVCoreUI/Environment/Environment.h"

#include "HVCoreUI/Errors/ErrorManager.h"
#include "HVCoreUI/Platform/DesktopOpener.h"

#include <QDialog>
#include <QHash>
#include <QObject>
#include <QPointer>

namespace HV::Environment {

namespace {

// The values set on one widget, kept as its child.
class ValueStore final : public QObject
{
public:
    explicit ValueStore(QWidget* owner) : QObject(owner) { setObjectName(QStringLiteral("HVEnvironmentValues")); }
    QHash<QByteArray, std::any> values;
};

ValueStore* storeOf(const QWidget* widget)
{
    // Direct children only: a deeper search could find the store of a widget further down and let
    // its values leak upwards.
    return widget->findChild<ValueStore*>(QStringLiteral("HVEnvironmentValues"), Qt::FindDirectChildrenOnly);
}

void standardDismiss(const QWidget* widget)
{
    // The walk continues past plain windows to their presenters. Whichever popup or dialog comes
    // first ends it, so from a menu inside a dialog only the menu closes.
    for (const QWidget* ancestor = widget; ancestor != nullptr; ancestor = ancestor->parentWidget()) {
        if (!ancestor->isWindow())
            continue;
        auto* window = const_cast<QWidget*>(ancestor);
        if (window->windowType() == Qt::Popup) {
            window->close();
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(window)) {
            dialog->reject();
            return;
        }
    }
    // With no popup or dialog on the way, the widget's own window closes, not the topmost
    // ancestor.
    if (widget != nullptr)
        widget->window()->close();
}

} // namespace

namespace Detail {

void store(QWidget* widget, const char* name, std::any value)
{
    ValueStore* values = storeOf(widget);
    if (values == nullptr)
        values = new ValueStore(widget);
    values->values.insert(QByteArray(name), std::move(value));
}

void erase(QWidget* widget, const char* name)
{
    if (ValueStore* values = storeOf(widget))
        values->values.remove(QByteArray(name));
}

std::optional<std::any> find(const QWidget* widget, const char* name)
{
    const QByteArray key(name);
    for (const QWidget* ancestor = widget; ancestor != nullptr; ancestor = ancestor->parentWidget()) {
        if (const ValueStore* values = storeOf(ancestor)) {
            if (const auto found = values->values.constFind(key); found != values->values.constEnd())
                return *found;
        }
    }
    // A null widget also ends here, and value() then asks the key's standard.
    return std::nullopt;
}

} // namespace Detail

const Key<DismissAction> dismissKey{"dismiss", [](const QWidget* widget) -> DismissAction {
                                        // The action may be kept longer than the widget lives; the
                                        // guarded pointer turns a late call into nothing.
                                        QPointer<const QWidget> guarded(widget);
                                        return [guarded] {
                                            if (guarded)
                                                standardDismiss(guarded.data());
                                        };
                                    }};

void dismiss(const QWidget* widget)
{
    // An empty action set on an ancestor still ends the lookup, so nothing happens instead of the
    // standard.
    if (const DismissAction action = value(widget, dismissKey))
        action();
}

const Key<OpenURLAction> openURLKey{"openURL", [](const QWidget* widget) -> OpenURLAction {
                                        // A URL the desktop cannot open is said over the widget's
                                        // window; a menu's is the window it belongs to.
                                        QWidget* window = widget ? widget->window() : nullptr;
                                        while (window && window->windowType() == Qt::Popup && window->parentWidget())
                                            window = window->parentWidget()->window();
                                        // The window is chosen when the action is made, not when
                                        // it is called.
                                        return [window = QPointer<QWidget>(window)](const QUrl& url) { DesktopOpener::openOrSay(url, window); };
                                    }};

void openURL(const QWidget* widget, const QUrl& url)
{
    if (const OpenURLAction action = value(widget, openURLKey))
        action(url);
}

const Key<ErrorManager*> errorManagerKey{"errorManager", [](const QWidget*) { return &ErrorManager::shared(); }};

ErrorManager& errorManager(const QWidget* widget)
{
    ErrorManager* manager = value(widget, errorManagerKey);
    // A null manager set on a widget also leads to the shared one.
    return manager != nullptr ? *manager : ErrorManager::shared();
}

} // namespace HV::Environment
