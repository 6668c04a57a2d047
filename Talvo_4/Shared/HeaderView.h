#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class MediaFile;
class QLabel;

// The one-line header of the file tools and the track sheets: the label with
// its symbol, in bold; with a file, the application's "–" and the file's
// name (its custom name, else its file name); then a flexible space and the
// additional content at the trailing end. A header without additional
// content centres its title in its width, as laid over a window's header
// strip. It is `height` pixels high with horizontal padding and `padding`
// pixels below its line. It keeps the file it was made with and follows its
// name while it lives.
class HeaderView final : public QWidget
{
    Q_OBJECT

public:
    struct Configuration final
    {
        MediaFile* file = nullptr;
        QString label;
        QString systemImage;
        int height = 24;
        int padding = 0;
        QWidget* additionalContent = nullptr; // taken over by the header
    };

    explicit HeaderView(const Configuration& configuration, QWidget* parent = nullptr);
    ~HeaderView() override;

    // The texts shown, for tests and screen readers.
    QString labelText() const;
    QString fileText() const;
    // The content after the flexible space, if any.
    QWidget* additionalContent() const { return m_additionalContent; }

private:
    void refreshFileName();

    QPointer<MediaFile> m_file;
    QLabel* m_label = nullptr;
    QLabel* m_fileName = nullptr;
    QWidget* m_additionalContent = nullptr;
};
