#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>
#include <utility>

// The command line's answers to the kit's questions, for a run that has no
// window and nobody to ask. It watches every request processor of the kit
// and answers each request as soon as it is shown, with the answer that
// loses nothing the user asked for:
// - a text encoding: the one the question proposes (the detected one, else
//   the default);
// - a setup the output cannot honour: go on when the kit marks the question
//   as one that may be answered without asking (it carries a suppression
//   identifier) or as one that only leaves side files out (a subtitle file
//   that cannot be read), else no, and the file fails with the question's
//   text;
// - a corrupted track: no (dropping it would lose the track), and the file
//   fails with the question's text;
// - notices (audio tracks switched off, recognition errors, all done, state
//   changes): acknowledged.
// Every answer is logged, and each one that the user should know of is said
// in one line. Main thread; one object watches for as long as it lives.
class UnattendedAnswers final : public QObject
{
    Q_OBJECT

public:
    explicit UnattendedAnswers(QObject* parent = nullptr);
    ~UnattendedAnswers() override;

Q_SIGNALS:
    // A question and the answer given for it, in one line.
    void said(const QString& line);
    // A question with no answer that is safe to give: the file it is about
    // fails, with the question's text as the reason.
    void fileFailed(const QUrl& url, const QString& reason);

private:
    // What one request got: the answer, the line to say, the file to fail.
    template<typename Answer>
    struct Outcome final
    {
        Answer answer;
        std::optional<QString> line;
        std::optional<std::pair<QUrl, QString>> failure;
    };

    template<typename Processor, typename Policy>
    void watch(Processor& processor, Policy policy);
    template<typename Processor, typename Policy>
    void answerCurrentRequest(Processor& processor, const Policy& policy);

    QSet<QUuid> m_answered;
};
