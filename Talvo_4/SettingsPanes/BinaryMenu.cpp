/*
 * Builds a drop-down of program choices from one stored path, which it reads through a binding and
 * keeps no copy of. A picked entry either writes that path, after which the encoder list is
 * refreshed, or hands over to the caller's chooser. Changes of the store and openings of the menu
 * lead back to rebuild(), so the checkmarks and the button text are derived from the stored value
 * and not tracked separately.
 */
#include "Talvo_4/SettingsPanes/BinaryMenu.h"

#include "TalvoKit/Arguments/EncoderRegistry.h"

#include "HVCore/Application/ApplicationSetup.h"
#include "HVCore/Localization/HVBundle.h"
#include "HVCore/Localization/Localized.h"
#include "HVCore/Settings/SettingsManager.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

QString text(const char* key)
{
    return Localized(QString::fromUtf8(key), HVBundle::main());
}

// One function object for the whole process, made at the first call, so a replacement takes effect
// for every menu.
BinaryMenu::EncoderListRefresher& refresher()
{
    static BinaryMenu::EncoderListRefresher value = [] { EncoderRegistry::recache(); };
    return value;
}

} // namespace

BinaryMenu::EncoderListRefresher BinaryMenu::setEncoderListRefresher(EncoderListRefresher replacement)
{
    return std::exchange(refresher(), std::move(replacement));
}

void BinaryMenu::refreshEncoderList()
{
    // An empty function switches the refresh off.
    if (refresher())
        refresher()();
}

BinaryMenu::BinaryMenu(SettingsManager& store, const QString& name, HV::Binding<std::optional<QString>> path,
                       std::function<void()> requestSelection, std::function<void(const QUrl&)> setInitialSelection,
                       QList<KnownLocation> knownLocations, QWidget* parent)
    : QWidget(parent), m_path(std::move(path)), m_requestSelection(std::move(requestSelection)),
      m_setInitialSelection(std::move(setInitialSelection)), m_knownLocations(std::move(knownLocations))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_name = new QLabel(name, this);
    layout->addWidget(m_name);
    layout->addStretch(1);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("binaryMenuButton"));
    m_button->setAccessibleName(name);
    // setMenu() does not take ownership, so the button is made the menu's parent and deletes it.
    m_menu = new QMenu(m_button);
    m_button->setMenu(m_menu);
    layout->addWidget(m_button);
    // Reachability is tested anew each time the menu opens.
    connect(m_menu, &QMenu::aboutToShow, this, &BinaryMenu::rebuild);
    connect(&store, &SettingsManager::changeCounterChanged, this, &BinaryMenu::rebuild);
    rebuild();
}

void BinaryMenu::write(const std::optional<QString>& path)
{
    // Stored before the refresh, so that the refresher runs with the new path in place.
    m_path.set(path);
    refreshEncoderList();
}

void BinaryMenu::rebuild()
{
    const std::optional<QString> stored = m_path.get();
    const bool appStore = AppSetup().buildType() == ApplicationSetup::BuildType::appStore();
    m_button->setText(stored ? text("Custom") : text("Default"));
    // An entry may be rebuilding the menu from its own handler: the old
    // entries go once it returned.
    for (QAction* action : m_menu->actions()) {
        // actions() returned a copy of the list, so taking entries out does not disturb the loop.
        m_menu->removeAction(action);
        action->deleteLater();
    }

    QAction* standard = m_menu->addAction(text("Default"));
    standard->setCheckable(true);
    standard->setChecked(!stored);
    // Qt toggles a checkable entry on every click, so a click on the checked one clears its mark;
    // the rebuild restores it from the stored path.
    connect(standard, &QAction::triggered, this, [this, wasOn = !stored] {
        if (!wasOn)
            write(std::nullopt);
        rebuild();
    });

    bool knownIsStored = false;
    for (const KnownLocation& location : m_knownLocations) {
        const QString locationPath = location.url.toLocalFile();
        // Worked out before the existence test, so a stored known place whose file has gone still
        // counts as known and gets no custom entry below.
        knownIsStored = knownIsStored || (stored && QUrl::fromLocalFile(*stored) == location.url);
        if (!QFileInfo::exists(locationPath))
            continue;
        QAction* entry = m_menu->addAction(location.name);
        if (appStore) {
            connect(entry, &QAction::triggered, this, [this, url = location.url] {
                m_setInitialSelection(url);
                m_requestSelection();
            });
            continue;
        }
        const bool isOn = stored && *stored == locationPath;
        entry->setCheckable(true);
        entry->setChecked(isOn);
        connect(entry, &QAction::triggered, this, [this, isOn, locationPath] {
            if (!isOn)
                write(locationPath);
            rebuild();
        });
    }

    // With only /opt/bin/tool known and /home/me/tool stored, the known entry stays unchecked and
    // this one reads "Custom – /home/me".
    if (stored && !knownIsStored) {
        QAction* custom =
            m_menu->addAction(Localized(QStringLiteral("Custom – %@"), {QFileInfo(*stored).path()}, HVBundle::main()));
        custom->setCheckable(true);
        custom->setChecked(true);
        connect(custom, &QAction::triggered, this, &BinaryMenu::rebuild);
    }

    m_menu->addSeparator();
    QAction* select = m_menu->addAction(text("Select Custom..."));
    connect(select, &QAction::triggered, this, [this] { m_requestSelection(); });
}
