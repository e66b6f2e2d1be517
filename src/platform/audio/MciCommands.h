#pragma once
#include <QString>
#include <QStringList>

namespace platform {

class MciDevice;

// Results of MciSendString: 0 when the command worked.
enum MciResult {
    MciOk = 0,
    MciUnknownCommand,    // not a command of the list below
    MciUnknownDevice,     // no device open under that alias
    MciAliasInUse,        // open: the alias names an open device already
    MciUnsupportedType,   // open: a device type other than wave audio
    MciCannotOpen,        // open: the file is missing or not sound
    MciBadParameter,      // a position that is not a number, a status item not known
    MciOutOfRange,        // seek past the end
    MciNoDevice,          // play: no sound output device
};

// The multimedia command strings the program sends, interpreted on the GUI
// thread over MciDevice (times in milliseconds):
//   Open <file> ALIAS <alias> TYPE Waveaudio
//   Close <alias>
//   Play <alias> [wait]        (wait: returns when playing has ended)
//   Pause <alias>
//   Stop <alias>
//   Seek <alias> to <ms>
//   Status <alias> length | position | mode
// Words are matched without regard to case. A file or alias may hold
// blanks: the alias is recognised as a whole among the devices open. Only
// wave audio is played; "AVIVideo" and "Sequencer" devices fail to open.
// The reply (status text, else "") goes to *reply.
int MciSendString(const QString &command, QString *reply = nullptr);

// For tests: every command string received (the last 1000), oldest first.
QStringList MciSentCommands();
void MciClearSentCommands();
// The device open under an alias (null when none).
MciDevice *MciOpenDevice(const QString &alias);
// Closes every device (the program's end, and between tests).
void MciCloseAll();

} // namespace platform
