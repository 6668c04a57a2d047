#pragma once

#include "TalvoKit/Media/PDFFile.h"
#include "TalvoKit/Presets/Preset.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <memory>
#include <optional>

class DoneToolbarItem;
class ErrorManager;
class QCheckBox;
class QLabel;
class QListView;
class QToolButton;

// The pages of a PDF as a checkable list: the page number as shown
// ("7", "07", "007" by the document's length), its preview (the page's
// thumbnail, drawn on the first request of a row and kept, a grey
// placeholder until then) and whether it is chosen. Main thread.
class ExportPDFPagesPageModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int previewSide = 100;

    ExportPDFPagesPageModel(PDFFile& file, QObject* parent = nullptr);

    // The text of a page number, counted from 1, in a document of `count` pages.
    static QString formattedPageNumber(int page, int count);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int numberOfPages() const { return m_numberOfPages; }
    // Page numbers, counted from 1.
    const QSet<int>& selectedPages() const { return m_selectedPages; }
    void setSelectedPages(QSet<int> pages);
    void selectAll();
    void selectNone();
    void invertSelection();

Q_SIGNALS:
    void selectedPagesChanged();

private:
    void loadPreview(int page) const;

    QPointer<PDFFile> m_file;
    const int m_numberOfPages;
    QSet<int> m_selectedPages;
    mutable QHash<int, QImage> m_previews;
    mutable QSet<int> m_requested;
    QImage m_placeholder;
};

// The sheet that turns chosen pages of a PDF into picture conversions: one
// copy of the PDF file per page, carrying the page's index and the
// magnification for the helper, in a new group under the chosen image
// preset that the user cannot change, appended to the queue; the PDF
// leaves its group. Renders nothing itself. The choices of preset,
// magnification and folder are stored only on Done. Window-modal; deletes
// itself when closed.
class ExportPDFPagesView final : public QDialog
{
    Q_OBJECT

public:
    ExportPDFPagesView(PDFFile& file, QWidget* parent);
    ~ExportPDFPagesView() override;

    // Presents the sheet over the presenter's window.
    static void present(QWidget* presenter, PDFFile& file);

    // The preset the sheet starts with: the stored one when it is still
    // available, else the default picture preset when it takes PDF pages,
    // else the first picture preset that does, else none.
    static Preset* initialPreset(const std::optional<QString>& storedIdentifier);

    // The page files for the pages (counted from 1), in page order: copies of
    // the file named "<name> - 05" (the bare name for a one-page document),
    // with the page's index and magnification ÷ 100 in their payloads, and,
    // with `createFolder`, the destination "<fixed folder>/<name>" or
    // "<source folder>/<name>" as the kit's settings say.
    static QList<std::shared_ptr<PDFFile>> pageFiles(const PDFFile& file, const QSet<int>& pages, qint64 magnification,
                                                    bool createFolder);

    // Creates the folder the page files go into: the path itself, or, when
    // something stands there, the first free "<path> 2", "<path> 3" … beside
    // it. The folder made; none, with the reason, when none can be made (its
    // parent missing or read-only).
    static std::optional<QString> makeFolder(const QString& path, QString* failure);

    ExportPDFPagesPageModel* pages() const { return m_pages; }
    Preset* preset() const { return m_preset.data(); }
    void setPreset(Preset* preset);
    qint64 magnification() const { return m_magnification; }
    void setMagnification(qint64 magnification) { m_magnification = magnification; }
    bool createFolder() const { return m_createFolder; }

    // The "Selected 3/12 pages" line, the list, the "Create Folder" switch,
    // the "Select" menu and Done, for tests.
    QLabel* selectionLabel() const { return m_selectionLabel; }
    QListView* pageList() const { return m_list; }
    QCheckBox* createFolderSwitch() const { return m_createFolderSwitch; }
    QToolButton* selectButton() const { return m_selectButton; }
    DoneToolbarItem* doneItem() const { return m_done; }

    // Done: creates the page files and their group (and their folder, with
    // "Create Folder"), stores the choices and closes the sheet. A folder
    // that cannot be made is shown as an alert over the sheet, which stays
    // open with nothing queued or stored.
    void createPageFiles();

private:
    void refreshSelection();

    QPointer<PDFFile> m_file;
    QPointer<Preset> m_preset;
    qint64 m_magnification = 100;
    bool m_createFolder = false;
    ExportPDFPagesPageModel* m_pages = nullptr;
    QLabel* m_selectionLabel = nullptr;
    QListView* m_list = nullptr;
    QCheckBox* m_createFolderSwitch = nullptr;
    QToolButton* m_selectButton = nullptr;
    DoneToolbarItem* m_done = nullptr;
    ErrorManager* m_errorManager = nullptr;
};
