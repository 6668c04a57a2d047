#pragma once

#include "TalvoKit/Presets/ImagePreset.h"

#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <cstddef>

class ImageFilterSuggestionsStrip;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The sheet that edits the ordered filter chain of a picture preset: a live
// preview of the sample picture through the whole chain (only while the
// chain is not empty), one section per filter (its name, a delete button,
// its parameter view and, but for the last, an arrow to the next), "No
// Filters Added" for an empty chain, the suggestions strip, and the "Add
// Filter" menu and "Done". Every action writes the preset's filters at once;
// the editor never saves the preset. The preview is rendered again whenever
// the chain's value hash changes. Sections are moved by dragging their
// headers. Main thread.
class ImageFilterEditorView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int previewMaximumHeight = 320;

    explicit ImageFilterEditorView(ImagePreset& preset, QWidget* parent = nullptr);

    // The classes of the registry sorted by display name (plain comparison).
    static QList<const ImageFilterClass*> menuClasses();

    const QImage& previewImage() const { return m_previewImage; }
    QLabel* previewLabel() const { return m_preview; }
    QWidget* placeholder() const { return m_placeholder; }
    QToolButton* addFilterButton() const { return m_addFilter; }
    ImageFilterSuggestionsStrip* suggestions() const { return m_suggestions; }
    // The filters' sections, in chain order.
    QList<QWidget*> sections() const;

    // The editing steps the controls run.
    void addFilter(const ImageFilterClass& filterClass);
    void removeFilter(qsizetype offset);
    // The standard move: `destination` is an offset before the move.
    void moveFilter(qsizetype source, qsizetype destination);

    QSize sizeHint() const override { return {840, 640}; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuildSections();
    void renderPreview();
    void showPreview();
    void watchFilters();
    qsizetype dropOffset(const QPoint& position) const;

    QPointer<ImagePreset> m_preset;
    QImage m_previewImage;
    std::size_t m_renderedHash = 0;
    bool m_rendered = false;
    QLabel* m_preview = nullptr;
    QWidget* m_placeholder = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_sectionsBox = nullptr;
    QVBoxLayout* m_sectionsLayout = nullptr;
    QList<QWidget*> m_sections;
    QToolButton* m_addFilter = nullptr;
    ImageFilterSuggestionsStrip* m_suggestions = nullptr;
    QList<QMetaObject::Connection> m_filterConnections;
};
