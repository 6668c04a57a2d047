#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class MediaFile;
class QLabel;

// The one-line header of the file tools and the track sheets, centred: the
// label with its symbol, in bold; with a file, an en dash and the file's
// name; then any additional content. It is `height` pixels high with
// horizontal padding and `padding` pixels below its line. It follows the
// file's name while it lives.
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

private:
    void refreshFileName();

    QPointer<MediaFile> m_file;
    QLabel* m_label = nullptr;
    QLabel* m_fileName = nullptr;
};
