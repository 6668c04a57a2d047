#pragma once

#include "Talvo_4/SettingsPanes/BinaryCheck.h"
#include "Talvo_4/SettingsPanes/BinaryMenu.h"
#include "Talvo_4/SettingsPanes/FFmpegInformationFooter.h"

#include "HVCoreUI/Settings/SettingsPane.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

#include <QFileDialog>
class QLabel;
#include <QMessageBox>

// The settings pane "com.halvard.talvo.binaries": which FFmpeg and which
// ExifTool the system runs. A program the user picks is run once as a test
// (BinaryCheck: "-version" for FFmpeg, "--version" for ExifTool) and
// accepted only when it ends with status 0 (and, in store builds, its place
// could be kept); then its path is stored (FFmpeg in the kit's store, whose
// path the process runner and the conversion helper use, and the encoder
// list is rebuilt; ExifTool in the application's store). A failed test
// shows an alert and leaves the earlier path.
class BinariesSettingsPane final : public EnhancedIconSettingsPane
{
public:
    using BinaryMenu = ::BinaryMenu;
    using FFmpegInformationFooter = ::FFmpegInformationFooter;
    class BinariesSettingsView;

    static const QString paneIdentifier;

    QString id() const override { return paneIdentifier; }
    QString name() const override;
    // The titles of the sections and rows of the form.
    QStringList searchablePhrases() const override;
    QWidget* makeBody() const override;
    SettingsPaneIconConfiguration enhancedIcon() const override;
};

// The pane's form: the explanation, the FFmpeg row with the build footer,
// the ExifTool row; their program choosers (files the user may run only)
// and the two alerts of a failed test. A test still running when the view
// goes ends all the same and stores its path on success. Main thread.
class BinariesSettingsPane::BinariesSettingsView final : public QWidget
{
    Q_OBJECT

public:
    explicit BinariesSettingsView(QWidget* parent = nullptr);

    // How long a program's test may run; tests put in a shorter one and get
    // the one it replaces.
    static std::chrono::milliseconds setCheckTimeLimit(std::chrono::milliseconds limit);

    BinaryMenu* ffmpegMenu() const { return m_ffmpegMenu; }
    BinaryMenu* exifToolMenu() const { return m_exifToolMenu; }
    FFmpegInformationFooter* ffmpegFooter() const { return m_footer; }
    QLabel* explanationSymbol() const { return m_symbol; }
    // The open program chooser, and the alert shown, if any.
    QFileDialog* programChooser() const { return m_chooser; }
    QMessageBox* alert() const { return m_alert; }
    // Where the FFmpeg chooser starts: the folder of this file.
    const std::optional<QUrl>& initialFileURLSelection() const { return m_initialFileURLSelection; }
    // True while a test runs.
    bool isChecking() const { return m_checksRunning > 0; }

    enum class Program { ffmpeg, exifTool };
    void showProgramChooser(Program program);

protected:
    void changeEvent(QEvent* event) override;

private:
    void programChosen(Program program, const QUrl& url);
    void showAlert(BinaryCheck::Outcome outcome);
    void refreshSymbol();

    BinaryMenu* m_ffmpegMenu = nullptr;
    BinaryMenu* m_exifToolMenu = nullptr;
    FFmpegInformationFooter* m_footer = nullptr;
    QLabel* m_symbol = nullptr;
    QPointer<QFileDialog> m_chooser;
    QPointer<QMessageBox> m_alert;
    std::optional<QUrl> m_initialFileURLSelection;
    int m_checksRunning = 0;
};
