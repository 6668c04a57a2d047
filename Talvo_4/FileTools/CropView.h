#pragma once

#include "Talvo_4/FileTools/ImageDisplayState.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>

class CropAspectRatioPicker;
class CropEditorState;
class CropImageView;
class CropOptionsMenu;
class CropTextFields;
class CropTimeSlider;
class MediaFile;
class PresentationState;
class PreviewGenerator;
class WindowHeaderView;

// The crop editor, the main window's page of the crop state: the header
// "Cropping" with the file's name, the time slider (for a video), the canvas
// with the preview frame at the slider's whole second, the ratio picker and
// the coordinate fields, the options menu, Cancel and Done. Done stores the
// rectangle (in whole pixels, none when it is as large as the picture) on
// the file or the group's files of its kind, reports the usage event and
// goes back to the list; Cancel goes back storing nothing, and so does the
// file going. Previews come from a generator of its own; one that comes back
// after a newer one was asked for, or after the editor went, is dropped.
// Main thread.
class CropView final : public QWidget
{
    Q_OBJECT

public:
    // The file must carry CroppableFile.
    explicit CropView(MediaFile* file, QWidget* parent = nullptr);
    ~CropView() override;

    // The page maker of the crop state.
    static QWidget* make(const PresentationState& state, QWidget* parent);

    CropEditorState* state() const { return m_state; }
    const ImageDisplayState& currentImage() const { return m_currentImage; }
    PreviewGenerator* generator() const { return m_generator.get(); }
    // The canvas on show; null while there is no picture.
    CropImageView* canvas() const { return m_canvas; }
    CropTimeSlider* timeSlider() const { return m_timeSlider; }
    CropAspectRatioPicker* aspectRatioPicker() const { return m_picker; }
    CropTextFields* textFields() const { return m_fields; }
    CropOptionsMenu* optionsMenu() const { return m_options; }

    // Renders the frame at the whole second of the state's time.
    void regenerate();
    void done();
    void cancel();

Q_SIGNALS:
    void currentImageChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static QCoro::Task<> render(QPointer<CropView> view, int seconds, quint64 request);
    void setCurrentImage(ImageDisplayState state);
    void showCurrentImage();
    void leave();

    QPointer<MediaFile> m_file;
    CropEditorState* m_state = nullptr;
    std::unique_ptr<PreviewGenerator> m_generator;
    ImageDisplayState m_currentImage;
    quint64 m_latestRequest = 0;
    WindowHeaderView* m_band = nullptr;
    CropTimeSlider* m_timeSlider = nullptr;
    QWidget* m_area = nullptr;
    CropImageView* m_canvas = nullptr;
    CropAspectRatioPicker* m_picker = nullptr;
    CropTextFields* m_fields = nullptr;
    CropOptionsMenu* m_options = nullptr;
};
