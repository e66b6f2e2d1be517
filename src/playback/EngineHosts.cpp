#include "EngineHosts.h"

// Stand-in players until the sound core's engine controls are in place:
// they keep the state the playback layer sets and play nothing.
namespace playback {

struct MediaPlayerHost::Players {
    QString url;
    bool autoStart = true;
    double rate = 1.0, position = 0;
};
MediaPlayerHost::MediaPlayerHost() : m_p(std::make_unique<Players>()) {}
MediaPlayerHost::~MediaPlayerHost() = default;
std::unique_ptr<MediaPlayerHost> MediaPlayerHost::load() { return std::unique_ptr<MediaPlayerHost>(new MediaPlayerHost()); }
void MediaPlayerHost::setAutoStart(bool on) { m_p->autoStart = on; }
void MediaPlayerHost::setVolume(int) {}
void MediaPlayerHost::setUrl(const QString &path) { m_p->url = path; m_p->position = 0; }
void MediaPlayerHost::setRate(double rate) { m_p->rate = rate; }
void MediaPlayerHost::pause() {}
void MediaPlayerHost::play() {}
double MediaPlayerHost::currentPosition() const { return m_p->position; }
void MediaPlayerHost::setCurrentPosition(double s) { m_p->position = s; }
bool MediaPlayerHost::isOpen() const { return !m_p->url.isEmpty(); }
void MediaPlayerHost::playSecond(const QString &) {}

struct RealAudioHost::Players {
    QString source;
    long position = 0;
};
RealAudioHost::RealAudioHost() : m_p(std::make_unique<Players>()) {}
RealAudioHost::~RealAudioHost() = default;
void RealAudioHost::setSource(const QString &path) { m_p->source = path; }
void RealAudioHost::setVolume(int) {}
void RealAudioHost::play() {}
void RealAudioHost::stop() {}
long RealAudioHost::positionMs() const { return m_p->position; }
void RealAudioHost::setPositionMs(long ms) { m_p->position = ms; }
bool RealAudioHost::isOpen() const { return !m_p->source.isEmpty(); }
void RealAudioHost::playSecond(const QString &) {}

struct MciHost::Players {
    QString fileName;
    bool open = false;
    long from = 0;
};
MciHost::MciHost() : m_p(std::make_unique<Players>()) {}
MciHost::~MciHost() = default;
void MciHost::command(const QString &cmd)
{
    if (cmd == QLatin1String("open")) m_p->open = !m_p->fileName.isEmpty();
    else if (cmd == QLatin1String("close")) m_p->open = false;
}
void MciHost::setFileName(const QString &path) { m_p->fileName = path; }
void MciHost::setFrom(long ms) { m_p->from = ms; }
long MciHost::positionMs() const { return m_p->from; }
bool MciHost::isOpen() const { return m_p->open; }
void MciHost::playSecond(const QString &) {}

} // namespace playback
