// "Watch a Replay...": the match records of the records folder, newest first, and the chosen
// one played back in a game window of its own.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class QDialog;
class QWidget;

// One line of the list, as the dialog shows it.
struct ReplayListEntry {
    QString fileName;     // in the records folder
    QString date;         // "YYYY-MM-DD HH:MM:SS", the match's start
    QString players;      // "Ann, Bob, Cid"
    QString rounds;       // "3", or "2 of 3" for a match that ended early
    QString winner;       // a name, "a tie", or why the record cannot be watched
    bool watchable = false;
};

std::vector<ReplayListEntry> replayListEntries();

// The game's arguments that play the record fileName: only a name the records folder's own
// listing holds is taken, so the path always lies inside that folder. Empty for any other.
QStringList replayArguments(const QString& fileName);

// Opens the list beside owner (once; asking again brings it to the front). Watching starts
// this program again, or the one $SKYBURNS_REPLAY_GAME names, with replayArguments; when
// that game stops with an error, a box shows the last line it wrote.
QDialog* openReplayDialog(QWidget* owner);
