#pragma once

#include "Talvo_4/QueueViews/ViewObservations.h"

#include <QDoubleSpinBox>
#include <QPointer>
#include <QWidget>

class QComboBox;
class SubtitleSideFile;

// The delay of an external subtitle file in seconds, shown with one digit
// after the decimal separator of the widget's locale. Typed values are
// stored as typed, without bounds; the step buttons go 0.1 at a time and
// stop at -99.0 and 99.0.
class SubtitleDelayField final : public QDoubleSpinBox
{
    Q_OBJECT

public:
    static constexpr double stepperLimit = 99.0;

    explicit SubtitleDelayField(SubtitleSideFile& file, QWidget* parent = nullptr);

    void stepBy(int steps) override;
    StepEnabled stepEnabled() const override;

private:
    bool m_refreshing = false;
};

// The advanced options of an external subtitle file, the content of its
// row's options popover: "Delay:" with its field and steppers, and the
// "Encoding:" picker over every known encoding by its display name. Edits
// are written to the file at once; choosing an encoding stores its converter
// name and reads nothing again.
class FileViewSubtitleOptionsView final : public QWidget
{
    Q_OBJECT

public:
    explicit FileViewSubtitleOptionsView(SubtitleSideFile& file, QWidget* parent = nullptr);
    ~FileViewSubtitleOptionsView() override;

    SubtitleDelayField* delayField() const { return m_delay; }
    QComboBox* encodingPicker() const { return m_encoding; }

private:
    QPointer<SubtitleSideFile> m_file;
    SubtitleDelayField* m_delay = nullptr;
    QComboBox* m_encoding = nullptr;
};
