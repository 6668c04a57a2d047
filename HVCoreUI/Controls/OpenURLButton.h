#pragma once

#include "HVCoreUI/Controls/Buttons.h"

#include <QString>
#include <QUrl>

class QAction;
class QMenu;

// A button that opens one URL with the handler the widget tree hands down
// (HV::Environment::openURL): a web page in the browser, a file in its
// application. Its title is shown as given (callers localize it).
class OpenURLButton final : public LinkButton
{
    Q_OBJECT

public:
    OpenURLButton(const QString& title, QUrl url, QWidget* parent = nullptr);
    // With the symbol of that name beside the title.
    OpenURLButton(const QString& title, const QString& systemImage, QUrl url, QWidget* parent = nullptr);

    // The same command as an item of a menu: it opens the URL with the
    // handler the menu's widget tree hands down.
    static QAction* addMenuItem(QMenu* menu, const QString& title, const QString& systemImage, QUrl url);
};
