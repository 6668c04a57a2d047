#pragma once

#include <QStringList>

#include <QCoroTask>

// One action of the conversion helper. An action is made from the words
// that follow its action word (every "--debug" taken out); making it throws
// when they are unusable. run() does the whole action and returns once its
// output has been written; it throws when the action fails. Both happen on
// the main thread.
class RunnableAction
{
public:
    virtual ~RunnableAction() = default;
    virtual QCoro::Task<> run() = 0;
};
