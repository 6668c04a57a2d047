#pragma once

#include <QString>
#include <QToolButton>

#include <functional>

// A borderless button that shows one symbol in a fixed 20 × 20 frame, so
// that symbols of different shapes line up in a bar. The symbol keeps its
// natural size (the height of a line of the button's font, at most the
// frame), centred; FixedImageSizeMenu fits its symbol to the whole frame
// instead. The symbol is tinted with the button's text colour and may
// change (setSymbolName). The caller's accessibility label is the only text.
class FixedImageSizeButton : public QToolButton
{
    Q_OBJECT

public:
    static constexpr int frameSize = 20;

    FixedImageSizeButton(const QString& symbolName, const QString& accessibilityLabel,
                         std::function<void()> action = {}, QWidget* parent = nullptr);

    const QString& symbolName() const { return m_symbolName; }
    void setSymbolName(const QString& symbolName);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent* event) override;
    // The side of the symbol inside the frame.
    virtual int symbolSide() const;
    void refreshIcon();

private:

    QString m_symbolName;
};
