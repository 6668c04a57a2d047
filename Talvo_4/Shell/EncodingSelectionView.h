#pragma once

#include "TalvoKit/Recognition/SubtitlesEncodingResponseProcessor.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;

// The sheet that asks in which text encoding a subtitle file is written: the
// file's name, the encodings that decode it (the one the request proposes
// chosen, else the first), a preview of the text in the chosen encoding ("⚠️" when it does not decode;
// the first 50 lines unless "Show full file content" is on) and the default
// encoding that failed, from the kit's settings.
//
// A window-modal dialog without a close button, opened with open() for the
// current request of SubtitlesEncodingResponseProcessor::shared(). Every way
// out answers that request exactly once: Done with the encoding chosen at
// that moment; Cancel, Escape and the sheet's destruction with none.
class EncodingSelectionView final : public QDialog
{
    Q_OBJECT

public:
    using Request = SubtitlesEncodingResponseProcessor::Request;

    static constexpr int previewLineLimit = 50;

    explicit EncodingSelectionView(Request request, QWidget* parent = nullptr);
    ~EncodingSelectionView() override;

    // The preview of the data in the encoding.
    static QString previewText(const QByteArray& data, StringEncoding encoding, bool fullContent);

    const Request& request() const { return m_request; }
    StringEncoding selectedEncoding() const;
    QString parsedString() const { return m_parsedString; }

    QLabel* headerLabel() const { return m_header; }
    QComboBox* encodingPicker() const { return m_picker; }
    QLabel* footerLabel() const { return m_footer; }
    QPlainTextEdit* preview() const { return m_preview; }
    QCheckBox* fullContentToggle() const { return m_fullContent; }
    QToolButton* previewDisclosure() const { return m_disclosure; }

public Q_SLOTS:
    void reject() override;

private:
    void update();
    void answer(std::optional<StringEncoding> encoding, int result);

    const Request m_request;
    QString m_parsedString;
    bool m_answered = false;
    QLabel* m_header = nullptr;
    QComboBox* m_picker = nullptr;
    QLabel* m_footer = nullptr;
    QToolButton* m_disclosure = nullptr;
    QPlainTextEdit* m_preview = nullptr;
    QCheckBox* m_fullContent = nullptr;
};
