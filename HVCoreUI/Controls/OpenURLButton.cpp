/*
 * Builds the link button with or without a symbol, and offers the same command as a menu item.
 */
#include "HVCoreUI/Controls/OpenURLButton.h"

#include "HVCoreUI/Environment/Environment.h"
#include "HVCoreUI/Symbols/SymbolImage.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

OpenURLButton::OpenURLButton(const QString& title, QUrl url, QWidget* parent) : LinkButton(title, std::move(url), parent) {}

OpenURLButton::OpenURLButton(const QString& title, const QString& systemImage, QUrl url, QWidget* parent)
    : LinkButton(HV::symbolIcon(systemImage), title, std::move(url), parent)
{
}

QAction* OpenURLButton::addMenuItem(QMenu* menu, const QString& title, const QString& systemImage, QUrl url)
{
    // A single "&" would mark a mnemonic, so "Q&A" is passed as "Q&&A" to show as written.
    QAction* item = menu->addAction(HV::symbolIcon(systemImage), QString(title).replace(QLatin1Char('&'), QStringLiteral("&&")));
    item->setData(url);
    // The menu is also the connection's context, so the connection ends with it.
    QObject::connect(item, &QAction::triggered, menu, [menu = QPointer<QMenu>(menu), url] {
        if (menu)
            HV::Environment::openURL(menu, url);
    });
    return item;
}
