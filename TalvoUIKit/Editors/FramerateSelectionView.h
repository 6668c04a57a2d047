#pragma once

#include "TalvoKit/Formats/VideoFormat.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

class NumberField;
class QComboBox;
class QLabel;

namespace HV {
class ControlTie;
}

// The output frame rate of a video format: "Automatic" (none), one of the
// eleven standard rates, or "Custom", a number typed in a field under the
// picker. The field shows once Custom stored a rate that is no standard
// entry or the format holds such a rate, and then stays for the view's
// life; its number follows the stored rate (25 without one). A typed rate
// is stored without FFmpeg text or name; a rate of 0 or below, or one that
// is not finite, is not stored and the field shows the stored rate again.
// A stored rate that is no entry shows no choice until the user picks one.
// Every choice is written into the format at once; the view follows its
// changed(). Main thread.
class FramerateSelectionView final : public QWidget
{
    Q_OBJECT

public:
    explicit FramerateSelectionView(VideoFormat& format, QWidget* parent = nullptr);

    // The eleven standard entries, in picker order.
    static const QList<VideoFormat::Framerate>& standardFramerates();

    double customFramerate() const { return m_customFramerate; }
    bool isCustomFieldVisible() const;

    QComboBox* picker() const { return m_picker; }
    NumberField* customField() const { return m_customField; }

    // The picker's rows: none for separators.
    int automaticRow() const { return 0; }
    int customRow() const;
    // The row of a standard entry.
    static int standardRow(int index) { return 2 + index; }

    void refresh();

private:
    // The value a row stands for; false for a separator.
    bool rowValue(int row, std::optional<VideoFormat::Framerate>& value) const;
    void display();
    void choose(int row);
    void commitCustom(const QString& text);
    void followStoredRate();

    QPointer<VideoFormat> m_format;
    double m_customFramerate = 25;
    bool m_didSelectCustom = false;
    QComboBox* m_picker = nullptr;
    NumberField* m_customField = nullptr;
    HV::ControlTie* m_tie = nullptr;
};
