#pragma once

#include "HVCoreUI/Bindings/Binding.h"

#include <QCheckBox>
#include <QString>
#include <QWidget>

class QLabel;

namespace HV {
class ControlTie;
}

// A symbol in front of a title, the symbol centred in a box of a fixed
// width, so that the titles of labels and toggles stacked in a form start
// at the same place whatever their symbols' widths. (The application has
// namesakes of its own, hence the namespace.)
namespace TalvoUIKit {

// The width of the symbol's box, in points.
inline constexpr int fixedImageWidth = 20;

// The label: the named symbol (the foundation's placeholder for a name it
// does not know) in its box, then the title as given.
class FixedImageLabel : public QWidget
{
    Q_OBJECT

public:
    FixedImageLabel(const QString& title, const QString& systemImage, QWidget* parent = nullptr);

    const QString& title() const { return m_title; }
    const QString& systemImage() const { return m_systemImage; }
    QLabel* imageBox() const { return m_image; }
    QLabel* titleLabel() const { return m_titleLabel; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void refreshImage();

    QString m_title;
    QString m_systemImage;
    QLabel* m_image = nullptr;
    QLabel* m_titleLabel = nullptr;
};

// A toggle (a check box) whose label is a FixedImageLabel, over a flag
// (refresh(), refreshOn()); a click writes the flag.
class FixedImageSizeToggle : public QWidget
{
    Q_OBJECT

public:
    FixedImageSizeToggle(const QString& title, const QString& systemImage, HV::Binding<bool> isOn,
                         QWidget* parent = nullptr);

    QCheckBox* checkBox() const { return m_checkBox; }
    FixedImageLabel* label() const { return m_label; }
    bool isChecked() const;

    void refresh();
    template<typename Sender, typename Signal>
    FixedImageSizeToggle* refreshOn(const Sender* sender, Signal signal)
    {
        QObject::connect(sender, signal, this, [this] { refresh(); });
        return this;
    }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QCheckBox* m_checkBox = nullptr;
    FixedImageLabel* m_label = nullptr;
    HV::ControlTie* m_tie = nullptr;
};

} // namespace TalvoUIKit
