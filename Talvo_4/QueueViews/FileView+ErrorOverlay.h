#pragma once

#include "Talvo_4/QueueViews/ErrorDetailView.h"
#include "Talvo_4/QueueViews/FileView+UIParts.h"

#include "TalvoKit/Conversion/ConversionError.h"
#include "TalvoKit/Media/MediaFile.h"

#include "HVCoreUI/Errors/ErrorManager.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QTimer;
class CircularProgressView;

// What a row shows over a conversion that failed, under the row's header
// (which keeps the file's name in sight): the failure's message on as many
// lines as the overlay holds, ending in "…" where it does not fit, and two
// buttons beside it. The whole message is the overlay's tooltip, and the
// message's accessible name and description; the message takes the focus
// from the keyboard, and shows its tooltip while it has it. In a narrow
// row the buttons show their symbols alone, their titles in their
// tooltips and accessible names. "Report Issue..." explains a well-known
// cause found in the tool's output (a full disk, a vanished file, a volume
// that cannot hold large files) instead of reporting; otherwise it sends
// the report with the address used last (after asking) or opens the report
// sheet.
// "Retry" ("Retry All" while Alt is held) makes the file, or in a
// stitching group every file, ready to convert again. The title follows
// Alt's presses and releases in the application's windows from the first
// after the overlay shows; the keys held are read again when a window of
// the application gains or loses the focus and when the pointer enters
// the button, and while the title says "Retry All", so a release the
// application never saw (Alt+Tab, Alt+F4, another program) leaves no
// "Retry All" behind.
class FileViewErrorOverlay final : public QWidget
{
    Q_OBJECT

public:
    struct CommonError final
    {
        QString title;
        QString description;
        bool operator==(const CommonError&) const = default;
    };

    // The first well-known cause the output names, if any. Letter case is
    // ignored for the full disk and the large file only.
    static std::optional<CommonError> commonError(const QString& taskOutput);

    FileViewErrorOverlay(MediaFile& file, ConversionError error, QWidget* parent = nullptr);
    ~FileViewErrorOverlay() override;

    const ConversionError& error() const { return m_error; }
    bool isSending() const { return m_isSending; }
    bool didSendReport() const { return m_didSendReport; }
    bool isOptionKeyDown() const { return m_isOptionKeyDown; }

    FileViewParts::WrappingLabel* messageLabel() const { return m_message; }
    // The overlay's Tab stops in their order: the message (when there is
    // one), Report Issue, Retry.
    QList<QWidget*> tabStops() const;
    QPushButton* reportButton() const { return m_reportButton; }
    QPushButton* retryButton() const { return m_retryButton; }
    QLabel* statusLabel() const { return m_statusLabel; }
    // The open alert (common cause or confirmation) and report sheet.
    QMessageBox* alert() const { return m_alert; }
    ErrorDetailView* reportSheet() const { return m_sheet; }
    ErrorManager& errorManager() { return m_errorManager; }

    void report();
    void retry();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void refreshButtonTitles();
    void setOptionKeyDown(bool down);
    void readOptionKey();
    void showCommonError();
    void showLastEmailConfirmation(const QString& address);
    void showReportDetails();
    void send(const QString& address);
    static QCoro::Task<> perform(QPointer<FileViewErrorOverlay> overlay, ConversionError error, QString address);

    QPointer<MediaFile> m_file;
    ConversionError m_error;
    std::optional<CommonError> m_commonError;
    bool m_isSending = false;
    bool m_didSendReport = false;
    bool m_isOptionKeyDown = false;
    ErrorManager m_errorManager;

    static constexpr int verticalMargin = 4;

    FileViewParts::WrappingLabel* m_message = nullptr;
    QWidget* m_actions = nullptr;
    QPushButton* m_reportButton = nullptr;
    QPushButton* m_retryButton = nullptr;
    QWidget* m_status = nullptr;
    CircularProgressView* m_spinner = nullptr;
    QLabel* m_statusIcon = nullptr;
    QLabel* m_statusLabel = nullptr;
    QPointer<QMessageBox> m_alert;
    QPointer<ErrorDetailView> m_sheet;
    QTimer* m_releaseWatch = nullptr;
};
