#pragma once

#include "HVCoreUI/Bindings/Binding.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class SettingsManager;

// The row that chooses which copy of an outside program runs: "Default"
// (the one the system finds itself), one of a few known places where
// another copy may be installed (offered only while a file is there), the
// custom path stored ("Custom – <its folder>"), or "Select Custom...",
// which asks the creator to open its program chooser. The button reads
// "Custom" while a path is stored, "Default" while none is; at most one
// entry is checked. Choosing an unchecked entry writes the path setting (a
// plain path) and has the FFmpeg encoder list rebuilt; a checked one writes
// nothing. In store builds a known place opens the chooser there instead.
// Main thread.
class BinaryMenu final : public QWidget
{
    Q_OBJECT

public:
    struct KnownLocation
    {
        QString name; // shown as given
        QUrl url;     // the program file
    };

    // What rebuilds the FFmpeg encoder list (EncoderRegistry::recache);
    // tests put another in and get the one it replaces.
    using EncoderListRefresher = std::function<void()>;
    static EncoderListRefresher setEncoderListRefresher(EncoderListRefresher refresher);
    static void refreshEncoderList();

    // The entries follow the store's changes; `path` reads and writes the
    // setting in it. requestSelection opens the creator's chooser, after
    // setInitialSelection named where it starts (store builds, known places).
    BinaryMenu(SettingsManager& store, const QString& name, HV::Binding<std::optional<QString>> path,
               std::function<void()> requestSelection, std::function<void(const QUrl&)> setInitialSelection,
               QList<KnownLocation> knownLocations, QWidget* parent = nullptr);

    QPushButton* button() const { return m_button; }
    QMenu* menu() const { return m_menu; }

    // Lists the entries again from the stored path.
    void rebuild();

private:
    void write(const std::optional<QString>& path);

    HV::Binding<std::optional<QString>> m_path;
    std::function<void()> m_requestSelection;
    std::function<void(const QUrl&)> m_setInitialSelection;
    QList<KnownLocation> m_knownLocations;
    QLabel* m_name = nullptr;
    QPushButton* m_button = nullptr;
    QMenu* m_menu = nullptr;
};
