#pragma once

#include <QLabel>
#include <QString>

// A label whose text wraps to the width it has, for the rows of an editor's
// forms. It asks for the height its text wraps to at its width as a plain
// size hint, rather than as a height for width, and asks again whenever its
// width changes: a form holding a height-for-width row can leave a row it
// shows 0 pixels high when another row was hidden in the same change, until
// the form is built anew. A widget that holds such a label in its layout
// asks the same way. The text shows as given, as plain text (callers
// localize it).
class WrappedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit WrappedLabel(const QString& text = QString(), QWidget* parent = nullptr);

    bool hasHeightForWidth() const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
