#pragma once

#include "TalvoKit/Queue/DropZonesRegistry.h"

#include <QListWidget>
#include <QPointer>
#include <QWidget>

#include <optional>

class DropZoneEditorView;
class NoSettingsView;
class QPushButton;
class QStackedWidget;

// The list of the drop-zones pane: one row per zone in the registry's order,
// which a drag of a row changes (saved at once). Main thread.
class DropZonesListWidget final : public QListWidget
{
    Q_OBJECT

public:
    // The drag's data: the dragged rows' offsets.
    static inline const QString rowsMimeType = QStringLiteral("application/x-talvo-drop-zone-rows");

    explicit DropZonesListWidget(QWidget* parent = nullptr);

    // Where a drop at the point (in the viewport) puts the rows: before the
    // row under it, or after it on its lower half, or at the end.
    int destination(const QPoint& position) const;

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The content of the drop-zones pane: the explanation header, then the list
// of zones (name, description, edit and delete) or, without zones, "No Drop
// Zones" with "Add"; an "Add" button at the top in both cases. Adding and
// editing open the zone editor as a window-modal sheet; deleting asks
// nothing. The view keeps no copy of the zones: it rebuilds from the
// registry after every change. Main thread.
class DropZonesSettingsView final : public QWidget
{
    Q_OBJECT

public:
    explicit DropZonesSettingsView(QWidget* parent = nullptr);

    bool showsEmptyState() const;
    NoSettingsView* emptyState() const { return m_emptyState; }
    DropZonesListWidget* list() const { return m_list; }
    QPushButton* addButton() const { return m_addButton; }
    // The editor open now, if any.
    DropZoneEditorView* editor() const;

    // Opens the editor of a new zone, or of a copy of a stored one.
    void openEditor(const std::optional<DropZonesRegistry::DropZone>& zone);
    void deleteZone(const DropZonesRegistry::DropZone& zone);

private:
    void rebuild();
    QWidget* makeRow(const DropZonesRegistry::DropZone& zone);

    QStackedWidget* m_stack = nullptr;
    NoSettingsView* m_emptyState = nullptr;
    DropZonesListWidget* m_list = nullptr;
    QPushButton* m_addButton = nullptr;
    QPointer<DropZoneEditorView> m_editor;
};
