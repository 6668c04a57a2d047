#pragma once

#include "Talvo_4/QueueViews/ConversionDisplayState.h"
#include "Talvo_4/QueueViews/ViewObservations.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/MediaFile.h"

#include "HVCoreUI/Errors/ErrorManager.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class CircularProgressView;
class ErrorAlert;
class QToolButton;

// The button at the start of a row's bar: it starts the file's conversion,
// pauses and resumes it, turns into a spinner while the output's metadata
// is written, and at the end marks a failure or shows the output in the
// file manager. A conversion that ended cancelled offers Start again (its
// end is neither a success nor a failure).
//
// Start runs the whole group's start for a stitching group, else a forced
// conversion of this file (its task waits in no queue). While a start is
// under way the button is disabled, and a double click counts as one click,
// so one press starts one conversion. A start that fails shows its error in
// the button's own alert and leaves the file as it was.
class FileViewStartButton final : public QWidget
{
    Q_OBJECT

public:
    enum class Action { start, pause, resume, none, showInFileManager };

    // What the button shows and does; none while metadata is written (the
    // spinner shows).
    struct Appearance final
    {
        QString symbolName;
        QString accessibilityLabel;
        Action action = Action::none;
        bool operator==(const Appearance&) const = default;
    };
    static std::optional<Appearance> appearance(const std::optional<ConversionDisplayState>& state);

    explicit FileViewStartButton(MediaFile& file, QWidget* parent = nullptr);
    ~FileViewStartButton() override;

    // Follows another file (a row that is used again; never while a start
    // runs).
    void setFile(MediaFile& file);

    // The appearance shown now; none while the spinner shows.
    const std::optional<Appearance>& currentAppearance() const { return m_appearance; }
    QToolButton* button() const { return m_button; }
    CircularProgressView* spinner() const { return m_spinner; }
    bool isStarting() const { return m_starting; }
    ErrorManager& errorManager() { return m_errorManager; }

    QSize sizeHint() const override;

Q_SIGNALS:
    // A start this button began has ended, started or not.
    void startFinished();
    // A start this button began failed, for the reason given.
    void startFailed(const QString& reason);

private:
    void follow(Conversion* conversion);
    void refresh();
    void press();
    void reveal();
    static QCoro::Task<> runStart(QPointer<FileViewStartButton> button, QPointer<MediaFile> file);

    QPointer<MediaFile> m_file;
    QPointer<Conversion> m_conversion;
    std::optional<Appearance> m_appearance;
    bool m_starting = false;
    ErrorManager m_errorManager;
    ErrorAlert* m_errorAlert = nullptr;
    QToolButton* m_button = nullptr;
    CircularProgressView* m_spinner = nullptr;
    ViewObservations m_fileObservations;
    ViewObservations m_conversionObservations;
};
