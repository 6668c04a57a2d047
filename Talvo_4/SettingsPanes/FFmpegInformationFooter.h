#pragma once

#include "Talvo_4/SettingsPanes/FFmpegBuildCheck.h"

#include <QWidget>

class CircularProgressView;
class QLabel;
class QPushButton;
class QStackedWidget;

// The footer of the binaries pane's FFmpeg section: that FFmpeg builds
// differ, then one of three blocks: the offer of "FFmpeg for Talvo (GPL)"
// with "Download Now..." (the web service's "/talvo/ffmpeg/", disabled
// without a web service); while that build is the FFmpeg in use, its status
// box, whose check (FFmpegBuildCheck) starts when the footer is made and on
// "Try Again"; after "Download Now...", what to do once it is installed,
// until the footer is made anew. A check that ends after the footer is gone
// touches nothing. Main thread.
class FFmpegInformationFooter final : public QWidget
{
    Q_OBJECT

public:
    using Status = FFmpegBuildCheck::Status;

    explicit FFmpegInformationFooter(QWidget* parent = nullptr);

    const Status& updateStatus() const { return m_status; }
    bool showsInstallationInformation() const { return m_showInstallationInformation; }
    // The block shown: the offer, the status box or the information box.
    QWidget* shownBlock() const;
    QWidget* offerBlock() const { return m_offer; }
    QWidget* statusBlock() const { return m_statusBox; }
    QWidget* informationBlock() const { return m_information; }
    // The status row's text (empty while idle) and its buttons.
    QString statusText() const;
    QPushButton* tryAgainButton() const { return m_tryAgain; }
    QPushButton* downloadButton() const { return m_offerDownload; }
    QPushButton* updateDownloadButton() const { return m_updateDownload; }

private:
    void checkForUpdates();
    void setStatus(Status status);
    void download();
    void refresh();

    Status m_status;
    bool m_showInstallationInformation = false;
    bool m_checking = false;
    QStackedWidget* m_blocks = nullptr;
    QWidget* m_offer = nullptr;
    QWidget* m_statusBox = nullptr;
    QWidget* m_information = nullptr;
    CircularProgressView* m_spinner = nullptr;
    QLabel* m_statusSymbol = nullptr;
    QLabel* m_statusText = nullptr;
    QPushButton* m_offerDownload = nullptr;
    QPushButton* m_updateDownload = nullptr;
    QPushButton* m_tryAgain = nullptr;
};
