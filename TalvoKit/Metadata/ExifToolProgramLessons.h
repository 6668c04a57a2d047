#pragma once

// What the metadata pool has learnt of the ExifTool program it runs from how
// its commands went: that the program does not stay open (its workers end
// before they answer), and that it cannot open this process's links
// (HandedLinks) and must be handed the files. Each lesson rests on two
// failures in a row that no command contradicted, so that one failed start
// or command costs no more than itself: after a single failure the next
// command takes the worker's road again, and a success there unlearns it. A
// program that truly never stays open, or truly cannot open the links, costs
// two tries of the worker's road, not one a command. A value; the pool
// starts afresh for each program.
class ExifToolProgramLessons final
{
public:
    // Whether commands run the program once each rather than on a worker.
    bool runsOnce() const { return m_endedLaunches >= lessonAfter; }
    // A worker of the program answered its first question (it stays open),
    // or ended on its own before it answered.
    void noteLaunch(bool staysOpen)
    {
        m_endedLaunches = staysOpen ? 0 : m_endedLaunches + 1;
    }

    // Whether a command that names a link runs once at once, handed the
    // files the links lead to.
    bool handsLinkedFiles() const { return m_linksOnlyHanded >= lessonAfter; }
    // Whether a command that names a link and failed as a program that
    // cannot open it would is run once more, handed the files: not once the
    // program has opened a link (its failure is then the file's).
    bool triesHanding() const { return !m_opensLinks; }
    // A command that names a link succeeded with the links as they are.
    void noteLinksOpened()
    {
        m_opensLinks = true;
        m_linksOnlyHanded = 0;
    }
    // A command that names a link failed with the links as they are, as a
    // program that cannot open them would, and succeeded handed the files.
    // (One that failed both ways says nothing of the program.)
    void noteLinksOnlyHanded()
    {
        m_opensLinks = false;
        ++m_linksOnlyHanded;
    }

private:
    static constexpr int lessonAfter = 2;
    int m_endedLaunches = 0;
    int m_linksOnlyHanded = 0;
    bool m_opensLinks = false;
};
