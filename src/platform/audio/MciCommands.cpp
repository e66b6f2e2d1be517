/*
 * Runs text commands on a list of open sound devices, each found by its alias. MciSendString logs
 * the command and splits off the verb; "open" parses file, alias and type and adds a device, while
 * the other verbs need one already in the list and pass the action to its MciDevice. The outcome
 * is a result code; the reply is cleared first, and only "status" fills it.
 */
#include "platform/audio/MciCommands.h"
#include "platform/audio/MciDevice.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cmath>
#include <memory>
#include <vector>

namespace platform {

namespace {

struct OpenDevice {
    QString alias;
    std::unique_ptr<MciDevice> device;
};

// Both never destroyed: an Mmedia held by a static object sends its
// "Close" after the function-local statics are gone. The devices are
// closed while the application still exists.
std::vector<OpenDevice> &devices()
{
    static auto *d = new std::vector<OpenDevice>;
    static bool cleanup = false;
    // A call before the application exists leaves cleanup false, so a later one still registers
    // the routine. The flag is set first, as MciCloseAll itself comes through here.
    if (!cleanup && QCoreApplication::instance()) {
        cleanup = true;
        qAddPostRoutine(MciCloseAll);
    }
    return *d;
}

QStringList &sentLog()
{
    static auto *log = new QStringList;
    return *log;
}

// Index of the device whose alias the text starts with, as a whole word;
// the longest such alias wins, so that aliases with blanks are found.
int findDevice(const QString &text, QString *after)
{
    int best = -1;
    qsizetype bestLen = -1;
    const auto &d = devices();
    for (size_t i = 0; i < d.size(); ++i) {
        const QString &a = d[i].alias;
        if (a.size() <= bestLen || !text.startsWith(a, Qt::CaseInsensitive)) continue;
        // "song" doesn't match "song2 wait". With the aliases "a" and "a b" open, "a b wait" finds
        // "a b" and leaves "wait" in after.
        if (text.size() > a.size() && text.at(a.size()) != QLatin1Char(' ')) continue;
        best = int(i);
        bestLen = a.size();
    }
    if (best >= 0 && after) *after = text.mid(bestLen).trimmed();
    return best;
}

QString unquote(QString s)
{
    s = s.trimmed();
    // A lone quote both starts and ends the text; the length check leaves it alone.
    if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))
        s = s.mid(1, s.size() - 2);
    return s;
}

int openDevice(const QString &rest)
{
    QString before = rest;
    QString type;
    // The last " TYPE " counts, so an earlier one in the path stays part of it; only the first
    // word behind it is taken as the type.
    const qsizetype t = rest.lastIndexOf(QLatin1String(" TYPE "), -1, Qt::CaseInsensitive);
    if (t >= 0) {
        before = rest.left(t);
        type = rest.mid(t + 6).trimmed().section(QLatin1Char(' '), 0, 0);
    }
    // "<file> ALIAS <alias>": Mmedia names the device after its file, so
    // among several " ALIAS " in a path the one giving file == alias wins.
    QString file = before;
    QString alias;
    qsizetype from = 0;
    qsizetype chosen = -1;
    // In "my alias x.wav ALIAS my alias x.wav" the first match splits off "my", which differs from
    // the remainder; the second gives equal halves and ends the search. Without equal halves the
    // last match stands, so "a.wav ALIAS s" gives the alias "s".
    for (;;) {
        const qsizetype a = before.indexOf(QLatin1String(" ALIAS "), from, Qt::CaseInsensitive);
        if (a < 0) break;
        chosen = a;
        if (unquote(before.left(a)).compare(unquote(before.mid(a + 7)), Qt::CaseInsensitive) == 0) break;
        from = a + 1;
    }
    if (chosen >= 0) {
        file = before.left(chosen);
        alias = before.mid(chosen + 7);
    }
    file = unquote(file);
    // Without an ALIAS part the device goes by its file name.
    alias = alias.isEmpty() ? file : unquote(alias);
    if (file.isEmpty()) return MciBadParameter;

    if (type.isEmpty() && file.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
        type = QStringLiteral("waveaudio");
    if (type.compare(QLatin1String("waveaudio"), Qt::CaseInsensitive) != 0) return MciUnsupportedType;
    for (const OpenDevice &d : devices())
        if (d.alias.compare(alias, Qt::CaseInsensitive) == 0) return MciAliasInUse;

    auto device = std::make_unique<MciDevice>();
    // The device joins the list only once its file is open, so a failed open doesn't take up the
    // alias.
    if (!device->open(file)) return MciCannotOpen;
    devices().push_back({alias, std::move(device)});
    return MciOk;
}

void waitUntilPlayed(MciDevice *device)
{
    AudioPlayer &p = device->player();
    // A sound that isn't playing may send no further state change, and the loop would then run
    // until its timeout.
    if (!p.isPlaying()) return;
    QEventLoop loop;
    QObject::connect(&p, &AudioPlayer::stateChanged, &loop, [&loop](AudioPlayer::State s) {
        if (s != AudioPlayer::Playing) loop.quit();
    });
    // However the clock behaves (a test's manual clock never moves here),
    // the wait ends a little after the sound should have.
    const double left = double(p.lengthFrames() - p.positionFrames()) / p.clip().sampleRate() / p.rate();
    QTimer::singleShot(int(left * 1000) + 2000, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int MciSendString(const QString &command, QString *reply)
{
    QStringList &log = sentLog();
    log.append(command);
    // Keeps the newest 1000 commands.
    if (log.size() > 1000) log.removeFirst();
    if (reply) reply->clear();

    const QString s = command.trimmed();
    const qsizetype sp = s.indexOf(QLatin1Char(' '));
    const QString verb = (sp < 0 ? s : s.left(sp)).toLower();
    const QString rest = sp < 0 ? QString() : s.mid(sp + 1);

    if (verb == QLatin1String("open")) return openDevice(rest);

    static const QStringList known = {QStringLiteral("close"), QStringLiteral("play"),
                                      QStringLiteral("pause"), QStringLiteral("stop"),
                                      QStringLiteral("seek"), QStringLiteral("status")};
    // Checked before the alias, so an unknown verb gives MciUnknownCommand whether or not its
    // device is open.
    if (!known.contains(verb)) return MciUnknownCommand;
    QString args;
    const int index = findDevice(rest, &args);
    if (index < 0) return MciUnknownDevice;
    // The pointer survives growth of the list, which moves the unique_ptr and not the device; it
    // ends when the entry is erased.
    MciDevice *device = devices()[size_t(index)].device.get();
    const QString a = args.toLower();

    if (verb == QLatin1String("close")) {
        devices().erase(devices().begin() + index);
        return MciOk;
    }
    if (verb == QLatin1String("play")) {
        if (!a.isEmpty() && a != QLatin1String("wait")) return MciBadParameter;
        if (!device->play()) return MciNoDevice;
        if (a == QLatin1String("wait")) waitUntilPlayed(device);
        return MciOk;
    }
    if (verb == QLatin1String("pause")) {
        device->pause();
        return MciOk;
    }
    if (verb == QLatin1String("stop")) {
        device->stop();
        return MciOk;
    }
    if (verb == QLatin1String("seek")) {
        if (!a.startsWith(QLatin1String("to "))) return MciBadParameter;
        bool ok = false;
        const double ms = args.mid(3).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(ms)) return MciBadParameter;
        return device->seek(std::llround(ms)) ? MciOk : MciOutOfRange;
    }
    // status
    QString text;
    if (a == QLatin1String("length")) text = QString::number(device->lengthMs());
    else if (a == QLatin1String("position")) text = QString::number(device->positionMs());
    else if (a == QLatin1String("mode")) text = device->mode();
    else return MciBadParameter;
    // A caller that passes no reply still learns from the code whether the item was known.
    if (reply) *reply = text;
    return MciOk;
}

QStringList MciSentCommands() { return sentLog(); }
void MciClearSentCommands() { sentLog().clear(); }

// Looks up a device without opening one: the whole alias must match, ignoring case. The list keeps
// ownership, so the pointer is good only until the device is closed.
MciDevice *MciOpenDevice(const QString &alias)
{
    for (const OpenDevice &d : devices())
        if (d.alias.compare(alias, Qt::CaseInsensitive) == 0) return d.device.get();
    return nullptr;
}

void MciCloseAll() { devices().clear(); }

} // namespace platform
