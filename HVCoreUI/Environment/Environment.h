#pragma once

#include <QByteArray>
#include <QUrl>
#include <QWidget>

#include <any>
#include <functional>
#include <optional>
#include <utility>

class ErrorManager;

// Values handed down the widget tree. A value set on a widget holds for it
// and everything below it: a lookup walks up the parent chain (a dialog's
// or popup's parent is its presenter, so sheets and popups see what their
// presenter sees) and takes the nearest value set, else the key's standard
// value for that widget.
//
// A key is declared once, beside the type of its value:
//
//     inline const HV::Environment::Key<ErrorManager*> errorManagerKey{"errorManager", ...};
//     HV::Environment::set(window, errorManagerKey, &myManager);
//     ErrorManager* manager = HV::Environment::value(button, errorManagerKey);
namespace HV::Environment {

template<typename T>
struct Key final
{
    const char* name;
    // The value when no widget on the way up set one.
    std::function<T(const QWidget*)> standard;
};

namespace Detail {
void store(QWidget* widget, const char* name, std::any value);
void erase(QWidget* widget, const char* name);
// The nearest value set on the widget or one of its ancestors.
std::optional<std::any> find(const QWidget* widget, const char* name);
} // namespace Detail

template<typename T>
void set(QWidget* widget, const Key<T>& key, T value)
{
    Detail::store(widget, key.name, std::any(std::move(value)));
}

// Removes the value set on this widget (its ancestors' values apply again).
template<typename T>
void reset(QWidget* widget, const Key<T>& key)
{
    Detail::erase(widget, key.name);
}

template<typename T>
T value(const QWidget* widget, const Key<T>& key)
{
    if (std::optional<std::any> found = Detail::find(widget, key.name))
        return std::any_cast<T>(*found);
    return key.standard(widget);
}

// What closes the presentation that shows a widget. Standard: the nearest
// popup on the way up is closed, else the nearest dialog is rejected, else
// the widget's window is closed.
using DismissAction = std::function<void()>;
extern const Key<DismissAction> dismissKey;
// Closes the presentation of the widget (as set, or as standard).
void dismiss(const QWidget* widget);

// What opens a URL. Standard: the desktop's application for the URL's kind
// (HV::DesktopOpener), and an alert over the widget's window with the
// address where the desktop cannot open it.
using OpenURLAction = std::function<void(const QUrl&)>;
extern const Key<OpenURLAction> openURLKey;
void openURL(const QWidget* widget, const QUrl& url);

// The error manager that the widget's errors go to. Standard:
// ErrorManager::shared().
extern const Key<ErrorManager*> errorManagerKey;
ErrorManager& errorManager(const QWidget* widget);

} // namespace HV::Environment
