#pragma once

#include "Talvo_4/FileIntake/DropZonesWindow.h"
#include "Talvo_4/QueueViews/FileView+ToolSheets.h"
#include "Talvo_4/QueueViews/GroupView+CustomizationsView.h"
#include "Talvo_4/Shared/PresetPicker.h"
#include "Talvo_4/Shell/MainWindow.h"
#include "Talvo_4/Shared/PresentationState.h"
#include "Talvo_4/Shell/Scenes.h"

#include "HVCoreUI/Windows/WindowRegistry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

// The application's scenes declared (Scenes::declare()) for the scope of a
// test, as the windowed start-up declares them. Afterwards every window the
// declaration made possible is closed and everything it installed process-
// wide is as it was before: the windows' factories, the help book's window
// group, the pages of the presented states, the file rows' openers, the
// preset menu's management sheet, the group popup's sections and the
// settings selection. Later tests of the binary find none of it.
class ScopedDeclaredScenes final
{
public:
    ScopedDeclaredScenes()
    {
        WindowRegistry& registry = WindowRegistry::shared();
        for (const QString& identifier : windowIdentifiers()) {
            WindowRegistry::Factory factory = registry.registerWindow(identifier, {});
            registry.registerWindow(identifier, factory);
            m_windows.append({identifier, std::move(factory)});
        }
        m_hadHelpBook = registry.hasWindowGroup(Scenes::helpBookWindowIdentifier);
        for (const Kind kind : pageKinds()) {
            PresentationPages::Factory factory = PresentationPages::setFactory(kind, {});
            PresentationPages::setFactory(kind, factory);
            m_pages.append({kind, std::move(factory)});
        }
        m_split = FileViewToolSheets::setSplitEditor({});
        m_trackExport = FileViewToolSheets::setTrackExport({});
        m_pdfPagesExport = FileViewToolSheets::setPDFPagesExport({});
        m_combine = FileViewToolSheets::setCombineAudioAndImage({});
        m_metadataEditor = FileViewToolSheets::setMetadataEditor({});
        m_management = PresetPicker::setManagementViewFactory({});
        m_sections = GroupViewCustomizationsView::setSectionsFactory({});
        m_selection = Scenes::settingsSelection();
        Scenes::declare();
    }
    ~ScopedDeclaredScenes()
    {
        WindowRegistry& registry = WindowRegistry::shared();
        for (QWidget* window : registry.groupWindows(Scenes::helpBookWindowIdentifier))
            window->close();
        for (const auto& [identifier, factory] : std::as_const(m_windows))
            registry.close(identifier);
        // The windows that close by deleting themselves go now, while what
        // they look up is still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (auto& [identifier, factory] : m_windows) {
            if (identifier == Scenes::settingsWindowIdentifier && !factory)
                SettingsWindow::declare({}, SettingsView::Selection(&Scenes::settingsSelection, &Scenes::setSettingsSelection));
            else
                registry.registerWindow(identifier, std::move(factory));
        }
        if (m_hadHelpBook)
            HelpBookWindow::declare();
        else
            registry.registerWindowGroup<HelpBookAnchor>(Scenes::helpBookWindowIdentifier, nullptr);
        for (auto& [kind, factory] : m_pages)
            PresentationPages::setFactory(kind, std::move(factory));
        FileViewToolSheets::setSplitEditor(std::move(m_split));
        FileViewToolSheets::setTrackExport(std::move(m_trackExport));
        FileViewToolSheets::setPDFPagesExport(std::move(m_pdfPagesExport));
        FileViewToolSheets::setCombineAudioAndImage(std::move(m_combine));
        FileViewToolSheets::setMetadataEditor(std::move(m_metadataEditor));
        PresetPicker::setManagementViewFactory(std::move(m_management));
        GroupViewCustomizationsView::setSectionsFactory(std::move(m_sections));
        Scenes::setSettingsSelection(std::move(m_selection));
    }
    ScopedDeclaredScenes(const ScopedDeclaredScenes&) = delete;
    ScopedDeclaredScenes& operator=(const ScopedDeclaredScenes&) = delete;

private:
    using Kind = PresentationState::Kind;

    static QList<QString> windowIdentifiers()
    {
        return {MainWindow::windowIdentifier,       Scenes::settingsWindowIdentifier,      Scenes::supportWindowIdentifier,
                Scenes::aboutWindowIdentifier,      Scenes::crashReporterWindowIdentifier, DropZonesWindow::windowIdentifier};
    }
    static QList<Kind> pageKinds() { return {Kind::intro, Kind::crop, Kind::trim, Kind::customDrop}; }

    QList<std::pair<QString, WindowRegistry::Factory>> m_windows;
    bool m_hadHelpBook = false;
    QList<std::pair<Kind, PresentationPages::Factory>> m_pages;
    FileViewToolSheets::SplitEditor m_split;
    FileViewToolSheets::TrackExport m_trackExport;
    FileViewToolSheets::PDFPagesExport m_pdfPagesExport;
    FileViewToolSheets::CombineAudioAndImage m_combine;
    FileViewToolSheets::MetadataEditor m_metadataEditor;
    PresetPicker::ManagementViewFactory m_management;
    GroupViewCustomizationsView::SectionsFactory m_sections;
    std::optional<QString> m_selection;
};
