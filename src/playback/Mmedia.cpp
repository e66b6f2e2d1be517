/*
 * Builds command strings for one device at a time and sends them through MciSendString. The alias
 * is the state the members share: mmOpen sets it, mmClose clears it, and while it is empty play,
 * pause, stop and the status readers do nothing. Status members go through query, whose text reply
 * is turned into a number where one is wanted, and mmPlay and mmPause use those replies to choose
 * what to send.
 */
#include "playback/Mmedia.h"
#include "platform/VbText.h"
#include "platform/audio/MciCommands.h"

#include <QFileInfo>

namespace playback {

namespace {
// The reply buffer holds 255 characters, the last one the terminating NUL.
constexpr int ReplyLength = 255;
// Child-window style of a video shown inside the caller's window.
const QString ChildStyle = QStringLiteral("1073741824");
} // namespace

Mmedia::Mmedia() = default;

Mmedia::~Mmedia() { mmClose(); }

void Mmedia::mmOpen(const QString &sTheFile, const qint32 &hWnd)
{
    // The old device can be named only by its alias, so it has to be closed before the alias is
    // overwritten.
    if (!m_alias.isEmpty()) mmClose();
    if (!QFileInfo(sTheFile).isFile()) {
        // The alias is empty at this point, so after a missing file the message is all that is set
        // and later plays do nothing.
        m_filename = QStringLiteral("文件") + sTheFile + QStringLiteral(" 不存在！");
        return;
    }
    m_filename = sTheFile;
    m_alias = m_filename;

    // The case of the ending doesn't matter: "ding.wav" gives "WAV".
    const QString ending = vb::Right(sTheFile, 3).toUpper();
    QString type;
    if (ending == QLatin1String("WAV")) type = QStringLiteral("Waveaudio");
    else if (ending == QLatin1String("AVI")) type = QStringLiteral("AviVideo");
    else if (ending == QLatin1String("MID")) type = QStringLiteral("Sequencer");
    else return;

    // Only a video with a window is opened as its child; one without takes the plain open below.
    if (type == QLatin1String("AviVideo") && hWnd >= 1) {
        platform::MciSendString(QStringLiteral("open ") + sTheFile + QStringLiteral(" ALIAS ") + m_alias
                                + QStringLiteral(" TYPE AVIVideo parent ") + QString::number(hWnd)
                                + QStringLiteral(" style ") + ChildStyle);
    } else {
        platform::MciSendString(QStringLiteral("Open ") + sTheFile + QStringLiteral(" ALIAS ") + m_alias
                                + QStringLiteral(" TYPE ") + type);
    }
}

void Mmedia::mmClose()
{
    if (m_alias.isEmpty()) return;
    platform::MciSendString(QStringLiteral("Close ") + m_alias);
    m_alias.clear();
    m_filename.clear();
}

void Mmedia::mmPause()
{
    if (m_alias.isEmpty()) return;
    // Resuming goes through mmPlay, so the wait setting applies to it too.
    if (Status() == QLatin1String("paused")) mmPlay();
    else platform::MciSendString(QStringLiteral("Pause ") + m_alias);
}

void Mmedia::mmPlay()
{
    if (m_alias.isEmpty()) return;
    // A device standing at its end has nothing left to play, so it is rewound first. This also
    // holds when both replies read as 0.
    if (Position() == Length()) mmSeek(0);
    platform::MciSendString(QStringLiteral("Play ") + m_alias + (m_wait ? QStringLiteral(" wait") : QString()));
}

void Mmedia::mmStop()
{
    if (m_alias.isEmpty()) return;
    platform::MciSendString(QStringLiteral("Stop ") + m_alias);
    // Stopping alone would leave the position where the sound was cut off.
    mmSeek(0);
}

void Mmedia::mmSeek(float nPosition)
{
    platform::MciSendString(QStringLiteral("Seek ") + m_alias + QStringLiteral(" to ") + vb::NumText(nPosition));
}

void Mmedia::mmRestart()
{
    if (m_alias.isEmpty()) return;
    mmSeek(0);
    mmPlay();
}

QString Mmedia::query(const QString &item) const
{
    QString reply;
    platform::MciSendString(QStringLiteral("Status ") + m_alias + QLatin1Char(' ') + item, &reply);
    // Leaves room for the terminating NUL: of a 300-character reply, 254 are kept. The text is
    // then cut at the first NUL, if it has one.
    reply.truncate(ReplyLength - 1);
    const qsizetype nul = reply.indexOf(QChar(0));
    if (nul >= 0) reply.truncate(nul);
    return reply;
}

float Mmedia::Length() const
{
    if (m_alias.isEmpty()) return 0;
    return float(vb::Val(query(QStringLiteral("length"))));
}

float Mmedia::Position() const
{
    if (m_alias.isEmpty()) return 0;
    return float(vb::Val(query(QStringLiteral("position"))));
}

QString Mmedia::Status() const
{
    if (m_alias.isEmpty()) return QString();
    return query(QStringLiteral("mode"));
}

} // namespace playback
