#pragma once

#include "Talvo_4/QueueViews/ViewObservations.h"

#include "TalvoKit/Conversion/Conversion.h"
#include "TalvoKit/Media/MediaFile.h"

#include <QMessageBox>
#include <QPointer>
#include <QToolButton>


// The button in a row's top-right corner that takes the file out of the
// queue. While the file's conversion is under way it first asks, in an
// alert, whether to cancel it and remove the file, cancel it and keep the
// file waiting in its group, or let it continue. Otherwise it removes the
// file at once; a finished file of a stitching group, whose files share one
// output, takes all of the group's files with it.
//
// Cancelling one file of a stitching group cancels the conversion all its
// files share and detaches it from every one of them, so none is left
// showing a conversion that no longer runs.
class FileCancelButton final : public QToolButton
{
    Q_OBJECT

public:
    explicit FileCancelButton(MediaFile& file, QWidget* parent = nullptr);
    ~FileCancelButton() override;

    // Takes another file out (a row that is used again).
    void setFile(MediaFile& file);

    // The confirmation while it is open.
    QMessageBox* confirmation() const { return m_confirmation; }

    // What the alert's buttons do, also callable by the view's owner.
    void cancelConversion();
    void cancelAndKeepInQueue();

private:
    void press();
    void refresh();
    // The file's conversion while it has not finished.
    Conversion* activeConversion() const;
    // Cancels the conversion and takes it off every file of the group that
    // shares it (the file itself included).
    void cancelAndDetach(Conversion& conversion);

    QPointer<MediaFile> m_file;
    QPointer<QMessageBox> m_confirmation;
    ViewObservations m_fileObservations;
    ViewObservations m_conversionObservations;
};
